/*
 * Holds a parsed XML tree and hands out light, read-only handles to walk it. The document owns all
 * nodes in a deque, and each node links to its parent, its first and last child and its next
 * sibling by plain pointers. Handles are single pointers that are cheap to copy, own nothing and
 * must not outlive the document. A null handle is a valid value that answers with empty strings,
 * null handles and empty ranges, so lookups can be chained and tested once at the end. load_buffer
 * comes first; document_element is then the way in.
 */
#pragma once
// The browser build's XML reader: the part of the pugixml interface the SVG importer
// uses (Debian packages pugixml as a native library only), with the same default parse
// rules: entities decoded, whitespace-only text dropped, comments, processing
// instructions and the doctype skipped, CDATA kept, line ends made "\n".
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace pugi {

enum xml_node_type {
  node_null,
  node_document,
  node_element,
  node_pcdata,
  node_cdata,
  node_comment,
  node_pi,
  node_declaration,
  node_doctype
};
enum xml_encoding { encoding_auto, encoding_utf8 };
enum xml_parse_status { status_ok, status_bad };
constexpr unsigned parse_default = 0;

struct xml_attribute_struct {
  std::string name, value;
};

// For <g><a/>text<b/></g>, g's first is a, the next links run a, text, b, and last is b. last lets
// a child be appended without walking the list.
struct xml_node_struct {
  xml_node_type type = node_null;
  std::string name, value;
  std::vector<xml_attribute_struct> attrs;
  xml_node_struct* parent = nullptr;
  xml_node_struct* first = nullptr;
  xml_node_struct* last = nullptr;
  xml_node_struct* next = nullptr;
  std::ptrdiff_t offset = 0;
};

class xml_attribute {
 public:
  xml_attribute() = default;
  // Points into the node's attrs vector, so the handle would dangle if that vector grew.
  explicit xml_attribute(const xml_attribute_struct* a) : a_(a) {}
  const char* name() const { return a_ ? a_->name.c_str() : ""; }
  const char* value() const { return a_ ? a_->value.c_str() : ""; }
  explicit operator bool() const { return a_ != nullptr; }

 private:
  const xml_attribute_struct* a_ = nullptr;
};

class xml_node;

// Plain pointers serve as iterators. For a null node both ends are null, so a range-for loop runs
// zero times.
class xml_attribute_range {
 public:
  explicit xml_attribute_range(const std::vector<xml_attribute_struct>* v) : v_(v) {}
  struct iterator {
    const xml_attribute_struct* p;
    xml_attribute operator*() const { return xml_attribute(p); }
    iterator& operator++() {
      ++p;
      return *this;
    }
    bool operator!=(const iterator& o) const { return p != o.p; }
  };
  iterator begin() const { return {v_ ? v_->data() : nullptr}; }
  iterator end() const { return {v_ ? v_->data() + v_->size() : nullptr}; }

 private:
  const std::vector<xml_attribute_struct>* v_;
};

class xml_node {
 public:
  xml_node() = default;
  explicit xml_node(xml_node_struct* n) : n_(n) {}

  // A null handle reports node_null rather than failing, so a type check also covers a missing
  // node.
  xml_node_type type() const { return n_ ? n_->type : node_null; }
  const char* name() const { return n_ ? n_->name.c_str() : ""; }
  const char* value() const { return n_ ? n_->value.c_str() : ""; }
  xml_attribute attribute(const char* name) const;
  xml_attribute_range attributes() const { return xml_attribute_range(n_ ? &n_->attrs : nullptr); }
  xml_node parent() const { return xml_node(n_ ? n_->parent : nullptr); }
  xml_node first_child() const { return xml_node(n_ ? n_->first : nullptr); }
  xml_node next_sibling() const { return xml_node(n_ ? n_->next : nullptr); }
  // -1 marks a null handle, as 0 is a real offset.
  std::ptrdiff_t offset_debug() const { return n_ ? n_->offset : -1; }
  explicit operator bool() const { return n_ != nullptr; }
  // Compares identity, not content: two elements with equal text are still different nodes, and
  // two null handles are equal.
  bool operator==(const xml_node& o) const { return n_ == o.n_; }
  bool operator!=(const xml_node& o) const { return n_ != o.n_; }

  // Children in order; with a name, only the elements of that name.
  class range {
   public:
    // Keeps the name pointer without copying it, so the string must live as long as the range; a
    // literal does.
    range(xml_node_struct* first, const char* name) : first_(first), name_(name) {}
    struct iterator {
      xml_node_struct* p;
      const char* name;
      // Stops at the first match from p on, p itself included. Text nodes have no matching type
      // and are passed over when a name is given.
      void skip() {
        if (name)
          while (p && (p->type != node_element || p->name != name)) p = p->next;
      }
      xml_node operator*() const { return xml_node(p); }
      iterator& operator++() {
        // Steps first and then skips, or it would stay on the current match. It must not be called
        // at the end, where p is null.
        p = p->next;
        skip();
        return *this;
      }
      bool operator!=(const iterator& o) const { return p != o.p; }
    };
    iterator begin() const {
      // The first child may not match, so begin() has to skip too; with no match it equals end()
      // at once.
      iterator it{first_, name_};
      it.skip();
      return it;
    }
    iterator end() const { return {nullptr, name_}; }

   private:
    xml_node_struct* first_;
    const char* name_;
  };
  range children() const { return range(n_ ? n_->first : nullptr, nullptr); }
  range children(const char* name) const { return range(n_ ? n_->first : nullptr, name); }

 private:
  xml_node_struct* n_ = nullptr;
};

struct xml_parse_result {
  // Starts out as success, so a parser has to set the status only when it fails.
  xml_parse_status status = status_ok;
  std::ptrdiff_t offset = 0;
  const char* message = "No error";
  const char* description() const { return message; }
  explicit operator bool() const { return status == status_ok; }
};

class xml_document {
 public:
  xml_document();
  // Nodes point at one another inside nodes_, so a copied deque would still link into the
  // original.
  xml_document(const xml_document&) = delete;
  xml_document& operator=(const xml_document&) = delete;
  xml_parse_result load_buffer(const void* contents, std::size_t size,
                               unsigned options = parse_default,
                               xml_encoding encoding = encoding_auto);
  xml_node document_element() const;

 private:
  // A deque keeps existing elements in place when more are added at its end; a vector would move
  // them and break every link and handle.
  std::deque<xml_node_struct> nodes_;  // stable addresses
  xml_node_struct* root_;
};

}  // namespace pugi
