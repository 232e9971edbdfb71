// The browser build's XML reader (see include/pugixml.hpp).
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

namespace pugi {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Names are defined by what ends them, so quotes, colons and bytes of 0x80 and above all count,
// and UTF-8 names pass through as they are.
bool isNameChar(char c) {
  return !isSpace(c) && c != '/' && c != '>' && c != '=' && c != '<' && c != '\0';
}

// Each branch puts the high bits in a lead byte and six bits in each byte after it: 0xE9 gives
// 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29). The caller must keep `cp` at or below 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Entities decoded and "\r\n" made "\n"; in attributes every whitespace becomes a space.
std::string decode(std::string_view s, bool attribute) {
  std::string out;
  // Decoding never lengthens the text, since a reference is longer than the bytes it becomes, so
  // this one allocation is enough.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Only whitespace written literally is normalised. A reference such as "&#10;" goes through
    // appendUtf8 below and stays a newline even in an attribute.
    if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += attribute ? ' ' : '\n';
      continue;
    }
    if (attribute && (c == '\n' || c == '\t')) {
      out += ' ';
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    size_t semi = s.find(';', i);
    // An ampersand with no semicolon within the next 12 characters is ordinary text. The longest
    // plain form, "&#x10FFFF;", has its semicolon at distance 9.
    if (semi == std::string_view::npos || semi - i > 12) {
      out += c;
      continue;
    }
    std::string_view ent = s.substr(i + 1, semi - i - 1);
    if (ent == "lt")
      out += '<';
    else if (ent == "gt")
      out += '>';
    else if (ent == "amp")
      out += '&';
    else if (ent == "quot")
      out += '"';
    else if (ent == "apos")
      out += '\'';
    else if (ent.size() > 1 && ent[0] == '#') {
      bool hex = ent[1] == 'x';
      uint32_t cp = 0;
      // At least one digit must follow the prefix: "&#x;" has an `ent` of size 2, which is not
      // above 2, so it is kept as text.
      bool ok = ent.size() > (hex ? 2u : 1u);
      for (char d : ent.substr(hex ? 2 : 1)) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        // Testing `cp` before it grows keeps the arithmetic within 32 bits: at most 0x10FFFF * 16
        // + 15 is reached, however many zeros or digits are written.
        if (v < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + uint32_t(v);
      }
      if (!ok || cp > 0x10FFFF) {
        // Only the ampersand is written here. `i` has not moved to the semicolon, so the following
        // passes copy the rest of the reference as plain characters.
        out += c;
        continue;
      }
      appendUtf8(out, cp);
    } else {
      out += c;  // unknown entities stay as written
      continue;
    }
    // The loop's own increment then steps past the semicolon. Output is not scanned again, so
    // "&amp;lt;" becomes "&lt;" and not "<".
    i = semi;
  }
  return out;
}

}  // namespace

// With duplicate names the first in document order wins. A null node and a missing name both give
// an empty attribute.
xml_attribute xml_node::attribute(const char* name) const {
  if (!n_) return {};
  for (const auto& a : n_->attrs)
    if (a.name == name) return xml_attribute(&a);
  return {};
}

// The document node is the parent of everything at the top level. Nodes refer to each other by raw
// pointers into `nodes_`, so growing that container must not move its elements.
xml_document::xml_document() {
  nodes_.emplace_back();
  root_ = &nodes_.back();
  root_->type = node_document;
}

xml_node xml_document::document_element() const {
  for (xml_node_struct* c = root_->first; c; c = c->next)
    if (c->type == node_element) return xml_node(c);
  return {};
}

// Parses in one forward pass without recursion: `cur` is the innermost open element, a start tag
// descends into the new node and an end tag climbs to its parent. Comments, processing
// instructions and doctypes are checked for their end but leave no node. On failure the nodes
// built so far stay in the document.
xml_parse_result xml_document::load_buffer(const void* contents, std::size_t size, unsigned,
                                           xml_encoding) {
  std::string_view s(static_cast<const char*>(contents), size);
  xml_parse_result res;
  auto fail = [&](size_t at, const char* why) {
    res.status = status_bad;
    res.offset = std::ptrdiff_t(at);
    res.message = why;
    return res;
  };
  // Appends as the last child, so siblings keep document order, and returns the node for the
  // caller to fill in.
  auto add = [&](xml_node_struct* parent, xml_node_type t, size_t at) {
    nodes_.emplace_back();
    xml_node_struct* n = &nodes_.back();
    n->type = t;
    n->parent = parent;
    n->offset = std::ptrdiff_t(at);
    if (parent->last)
      parent->last->next = n;
    else
      parent->first = n;
    parent->last = n;
    return n;
  };
  // The byte order mark is cut off before any position is taken, so node and error offsets count
  // from the byte after it.
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  xml_node_struct* cur = root_;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      size_t end = s.find('<', i);
      if (end == std::string_view::npos) end = s.size();
      std::string_view text = s.substr(i, end - i);
      // Blankness is judged on the raw text, before decoding: indentation between tags makes no
      // node, while "&#32;" does.
      bool blank = true;
      for (char c : text) blank = blank && isSpace(c);
      if (!blank) {
        if (cur == root_) return fail(i, "Text outside the root element");
        add(cur, node_pcdata, i)->value = decode(text, false);
      }
      i = end;
      continue;
    }
    // The longer openings must be tested before "<!", which would otherwise take comments and
    // CDATA sections for doctypes.
    if (s.compare(i, 4, "<!--") == 0) {
      size_t end = s.find("-->", i + 4);
      if (end == std::string_view::npos) return fail(i, "Error parsing comment");
      i = end + 3;
    } else if (s.compare(i, 9, "<![CDATA[") == 0) {
      size_t end = s.find("]]>", i + 9);
      if (end == std::string_view::npos) return fail(i, "Error parsing CDATA section");
      // CDATA content is stored byte for byte, with neither entities nor line ends converted.
      add(cur, node_cdata, i)->value = std::string(s.substr(i + 9, end - i - 9));
      i = end + 3;
    } else if (s.compare(i, 2, "<?") == 0) {
      size_t end = s.find("?>", i + 2);
      if (end == std::string_view::npos) return fail(i, "Error parsing document declaration");
      i = end + 2;
    } else if (s.compare(i, 2, "<!") == 0) {
      // A doctype, perhaps with an internal subset in brackets.
      int depth = 0;
      size_t j = i + 2;
      // A '>' inside the brackets does not end the doctype. In "<!DOCTYPE a [<!ELEMENT a ANY>]>"
      // the first one is met at depth 1 and passed over, the last at depth 0.
      for (; j < s.size(); ++j) {
        if (s[j] == '[') ++depth;
        if (s[j] == ']') --depth;
        if (s[j] == '>' && depth <= 0) break;
      }
      if (j >= s.size()) return fail(i, "Error parsing document type declaration");
      i = j + 1;
    } else if (s.compare(i, 2, "</") == 0) {
      size_t j = i + 2, n0 = j;
      while (j < s.size() && isNameChar(s[j])) ++j;
      // The root test comes first because the document node is not an open element; past it, `cur`
      // has a parent to return to.
      if (cur == root_ || s.substr(n0, j - n0) != cur->name)
        return fail(i, "Start-end tags mismatch");
      while (j < s.size() && isSpace(s[j])) ++j;
      if (j >= s.size() || s[j] != '>') return fail(j, "Error parsing end element tag");
      cur = cur->parent;
      i = j + 1;
    } else {
      size_t j = i + 1, n0 = j;
      while (j < s.size() && isNameChar(s[j])) ++j;
      if (j == n0) return fail(i, "Error parsing start element tag");
      // This must precede add(), after which document_element() would find the new element itself.
      if (cur == root_ && document_element()) return fail(i, "Multiple root elements");
      xml_node_struct* el = add(cur, node_element, i);
      el->name = std::string(s.substr(n0, j - n0));
      for (;;) {
        while (j < s.size() && isSpace(s[j])) ++j;
        if (j >= s.size()) return fail(j, "Error parsing start element tag");
        if (s[j] == '>') {
          cur = el;
          ++j;
          break;
        }
        // A self-closing element leaves `cur` alone, so what follows becomes its sibling and not
        // its child.
        if (s[j] == '/') {
          if (j + 1 >= s.size() || s[j + 1] != '>')
            return fail(j, "Error parsing start element tag");
          j += 2;
          break;
        }
        size_t a0 = j;
        while (j < s.size() && isNameChar(s[j])) ++j;
        if (j == a0) return fail(j, "Error parsing attribute name");
        std::string name(s.substr(a0, j - a0));
        while (j < s.size() && isSpace(s[j])) ++j;
        if (j >= s.size() || s[j] != '=') return fail(j, "Attribute value not found");
        ++j;
        while (j < s.size() && isSpace(s[j])) ++j;
        if (j >= s.size() || (s[j] != '"' && s[j] != '\''))
          return fail(j, "Attribute value not found");
        char q = s[j];
        // Only the quote that opened the value closes it, so the other kind, and '>', may appear
        // inside.
        size_t end = s.find(q, j + 1);
        if (end == std::string_view::npos) return fail(j, "Error parsing attribute value");
        el->attrs.push_back({std::move(name), decode(s.substr(j + 1, end - j - 1), true)});
        j = end + 1;
      }
      i = j;
    }
  }
  // Input that ends with an element still open fails here; empty or wholly blank input passes this
  // test and fails the next.
  if (cur != root_) return fail(s.size(), "Start-end tags mismatch");
  if (!document_element()) return fail(s.size(), "No document element found");
  return res;
}

}  // namespace pugi
