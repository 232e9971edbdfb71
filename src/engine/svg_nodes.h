#pragma once
// The parsed form of an SVG document, which the views are built from: svg_parse.cpp
// makes it, svg_build.cpp builds views from it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics.h"
#include "engine/picture.h"
#include "engine/svg.h"
#include "engine/text.h"

namespace oz::svg {

namespace detail {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
  enum class Kind { Group, Text, Placement, Image } kind = Kind::Group;
  std::string name;
  bool interactive = false;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  // Group
  std::vector<Shape> shapes;
  // The shapes as one Graphics, made on first build: every view built from this node
  // copies it, so they share its content id (and the renderer their picture).
  mutable std::optional<Graphics> graphics;
  std::vector<NodePtr> children;
  struct State {
    std::string label;
    size_t insertAt = 0;
    std::shared_ptr<const std::vector<NodePtr>> content;
  };
  std::vector<State> states;
  int frames = 1;
  // Text: the anchor point (x, baseline) in the coordinates given by the transform.
  std::string text;
  TextFormat format;
  std::optional<double> boxWidth, boxHeight;
  bool multiline = false;
  int lines = 1;
  double anchorX = 0, baseline = 0;
  // Placement
  std::string className;
  // Image
  RasterPtr picture;
  double imageScale = 1;
};

}  // namespace detail

struct Document::Impl {
  std::string file;
  Rect viewBox;
  detail::NodePtr root;
  std::vector<std::pair<std::string, detail::NodePtr>> defs;

  const detail::Node* def(std::string_view name) const {
    for (auto& [n, node] : defs)
      if (n == name) return node.get();
    return nullptr;
  }
};

namespace detail {
// Parses the text of `file` (named in errors); null, with `err` filled, on failure.
std::shared_ptr<Document::Impl> parseDocument(std::string file, std::string_view text,
                                              SvgError* err);
}  // namespace detail

}  // namespace oz::svg
