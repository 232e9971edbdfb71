#pragma once
// SVG artwork into views. A file is parsed once into a Document (shapes, gradients and
// structure resolved); views are built from it as often as needed, each time fresh.
//
// How the drawing maps onto views:
// - The root <svg> is a view whose coordinates are the viewBox units (960 x 640 for a
//   screen); a viewBox origin other than (0, 0) becomes the root's x and y.
// - An element with an `id` (or a `data-name`, for a name that repeats within a file)
//   becomes a view of that name (groups, shapes, texts, images);
//   its `transform` gives x, y, scaleX, scaleY and rotation (a skew, which a view cannot
//   hold, is applied to its content instead), `opacity` gives its alpha, and
//   `display:none` / `visibility:hidden` make it invisible (it is still built, so code
//   can show it). Named views are `interactive`.
// - A group without id only organises the artwork: its shapes join the enclosing view's
//   shapes and its named descendants become children of the enclosing view, with the
//   group's transform composed in. It still becomes an anonymous view (interactive =
//   false) when it needs one: opacity below 1, states, data-frames. Anonymous elements
//   hidden with display:none are dropped.
// - Shapes go into the view's `graphics` in document order; shapes that come after a
//   child view are wrapped into an anonymous child view so that they draw above it.
// - Child groups with `data-state="LABEL"` make their parent a multi-state view: state i
//   (document order, from 1) is frame i with that label, and the group's content is
//   built fresh each time the state is entered (the group's own display:none, handy in
//   an editor, is ignored). Other children persist.
// - `data-frames="N"` gives the view N frames (its look is driven by code).
// - <text> becomes a TextField; its y is the baseline (the box top goes 0.8 font sizes
//   above it). text-anchor gives the alignment, `data-width` / `data-height` the box
//   (otherwise it fits the initial text), `data-multiline="true"` wraps; positioned
//   <tspan>s are lines. A stroke becomes the outline (the half showing outside the
//   glyphs, so stroke-width 8 gives outlineWidth 4). No font-weight: the house style.
// - Library views: an element with `data-class="NAME"` inside <defs>, or on the root
//   <svg> (the whole file is the class), is a definition of NAME. Anywhere else,
//   `data-class="NAME"` (or a <use> of a definition) places an instance created through
//   the Library at build time, so C++ classes registered under the name are used;
//   definitions of the same file serve names the Library does not know. The placing
//   element's own children are not drawn. A definition's transform is folded into its
//   content: the class view's origin is the definition's user-space origin. A class
//   placed inside itself is left out there.
// - <use href="#id"> of any other element draws a copy of it, as a group would (the
//   copy does not take the referenced id as its name; the <use>'s own id names it).
// - <image> takes base64 data: URIs and files relative to the SVG (never outside it).
// - Unknown elements (metadata, editor namespaces, filters, masks, <style>) are ignored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom.h"
#include "engine/view.h"

namespace oz::svg {

struct SvgError {
  std::string file;     // the file, or the name given for a string
  std::string element;  // e.g. `<path id="leaf">`, empty for problems of the whole file
  int line = 0;         // 1-based line of the element or of the XML error, 0 when unknown
  std::string message;
  // "file:line: <path id="leaf">: message"
  std::string toString() const;
};

class Document {
 public:
  Document() = default;
  static Document parseFile(const std::string& path, SvgError* err = nullptr);
  static Document parseString(std::string_view text, std::string_view nameForErrors,
                              SvgError* err = nullptr);
  // The same file parsed once per process (screens are built many times).
  static Document cachedFile(const std::string& path, SvgError* err = nullptr);

  explicit operator bool() const { return impl_ != nullptr; }

  // The drawing (everything outside <defs>); null when the document did not parse.
  ViewPtr build() const;
  // A fresh view of a definition of this file; null when the file has none of that name.
  ViewPtr buildClass(std::string_view className) const;
  // Fills `target` (say, an instance of a C++ class built over its artwork) with the
  // definition's shapes, children, frames and states; its name and transform are kept.
  bool buildClassInto(View& target, std::string_view className) const;
  std::vector<std::string> classNames() const;
  Rect viewBox() const;
  const std::string& fileName() const;
  // Registers a Library factory for each definition. A name the Library already has is
  // kept (C++ classes win) unless `replace`.
  void registerClasses(bool replace = false) const;

  struct Impl;

 private:
  std::shared_ptr<const Impl> impl_;
};

// One-shot helpers: parse and build. Null (and `err` filled) on failure; never throws.
ViewPtr loadSvgFile(const std::string& path, SvgError* err = nullptr);
ViewPtr loadSvgString(std::string_view text, std::string_view nameForErrors,
                      SvgError* err = nullptr);
// Parses the file and registers its definitions in the Library (see registerClasses).
bool registerSvgLibrary(const std::string& path, SvgError* err = nullptr, bool replace = false);

}  // namespace oz::svg
