// The command line of ozzel-scores.
#pragma once

#include <string>
#include <vector>

#include "server/http.h"
#include "server/scores.h"

namespace oz::server {

struct Options {
  HttpConfig http;
  ServiceConfig service;
  std::string db;      // empty: the default in the user's data folder
  std::string secret;  // empty: beside the database
  bool help = false;
  bool version = false;
};

// Fills opts from argv; false with err set on a bad command line.
bool parse_options(const std::vector<std::string>& args, Options& opts, std::string& err);

// "HOST:PORT", "[V6]:PORT" or ":PORT".
bool parse_listen(const std::string& text, std::string& host, int& port);

std::string usage();

// $XDG_DATA_HOME/ozzel-scores/scores.db, or ~/.local/share/ozzel-scores/scores.db.
std::string default_db_path();

}  // namespace oz::server
