/*
 * Draws a named SVG from the native resources folder, optionally reduced to one path, either in
 * its own colours or tinted, inverted, rotated and shifted. On each paint `image` looks the file
 * up in a cache shared by all icons; on a miss it reads the file, rewrites the XML with libxml2
 * and builds a renderer from the result. The rewriting steps return their input unchanged when
 * parsing or a query fails. Each widget also keeps its last tinted or inverted bitmap, so
 * repainting with the same inputs skips the vector drawing.
 */
#include "Controls/WorkspaceAssetIcon.hpp"

#include "Shell/NativeResources.hpp"

#include <QCache>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <vector>

namespace {

// QCache does no locking of its own, and even a lookup reorders its entries by recent use, so
// reads take the mutex too. Entries are inserted at the default cost of 1, so the limit means 128
// images.
struct Cache {
  std::mutex mutex;
  // Each entry holds its image through a shared pointer, so an image being drawn outlives its
  // eviction.
  QCache<QString, std::shared_ptr<QSvgRenderer>> images{128};
};

Cache& cache() {
  static Cache instance;
  return instance;
}

// Set by the shell or a test; otherwise the main bundle's native resources.
QString& processFolder() {
  static QString folder;
  return folder;
}

// The same file gives one entry per isolated element: "a.svg" with element "left" is stored under
// "a.svg#left".
QString cacheKey(const QString& path, const std::optional<QString>& elementID) {
  return path + QLatin1Char('#') + elementID.value_or(QString());
}

// Owners of libxml2's objects.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;
using XPathContext = std::unique_ptr<xmlXPathContext, ContextFree>;
using XPathObject = std::unique_ptr<xmlXPathObject, ObjectFree>;
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

// Entities, CDATA and white space stay as written; nothing is fetched from the network.
Doc parse(const QByteArray& bytes) {
  // Yields null for bytes that are not well-formed XML; the flags also keep libxml2 from printing
  // its errors and warnings.
  return Doc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

XPathObject query(xmlXPathContext* context, const char* expression) {
  return XPathObject(xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context));
}

std::vector<xmlNode*> elements(const xmlXPathObject* result) {
  std::vector<xmlNode*> nodes;
  // libxml2 may leave the node set null when nothing matches. The returned pointers are borrowed:
  // the document still owns the nodes.
  if (result != nullptr && result->nodesetval != nullptr) {
    for (int index = 0; index < result->nodesetval->nodeNr; ++index) {
      if (auto* node = result->nodesetval->nodeTab[index]; node->type == XML_ELEMENT_NODE) nodes.push_back(node);
    }
  }
  return nodes;
}

QByteArray serialize(xmlDoc* doc) {
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemory(doc, &text, &size);
  // libxml2 allocates the text, so it must go back through `xmlFree`; the QByteArray takes its
  // copy before `owned` is destroyed.
  XmlText owned(text);
  return text == nullptr ? QByteArray() : QByteArray(reinterpret_cast<const char*>(text), size);
}

// Tells a missing attribute (nullopt) from one that is present but empty. `xmlGetProp` returns a
// fresh copy, which `value` frees.
std::optional<QByteArray> attribute(const xmlNode* node, const char* name) {
  XmlText value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
  if (value == nullptr) return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(value.get()));
}

bool hasAttribute(const xmlNode* node, const char* name) {
  return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

// The whole text as one C-locale number: no white space before it, nothing after it.
bool isExactlyZero(const QByteArray& text) {
  // `strtod_l` would skip leading white space by itself, so it is refused here.
  if (text.isEmpty() || std::strchr(" \t\n\v\f\r", text.front()) != nullptr) return false;
  // With a locale that uses a decimal comma, parsing "0.0" would stop at the dot. Made once and
  // kept for the life of the process.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
  char* end = nullptr;
  const double value = strtod_l(text.constData(), &end, cLocale);
  // "0", "0.0" and "-0" pass; "0%" fails because parsing stops before the percent sign, and "0.1"
  // because the value is not zero.
  return end == text.constData() + text.size() && value == 0;
}

bool isShape(const xmlNode* node) {
  static constexpr std::array<const char*, 7> shapes{"path", "rect", "circle", "ellipse", "line", "polygon", "polyline"};
  for (const char* shape : shapes) {
    if (std::strcmp(reinterpret_cast<const char*>(node->name), shape) == 0) return true;
  }
  return false;
}

}  // namespace

WorkspaceAssetIcon::WorkspaceAssetIcon(QString name, std::optional<QString> elementID, RenderingMode renderingMode,
                                       QWidget* parent)
    : QWidget(parent), name_(std::move(name)), elementID_(std::move(elementID)), renderingMode_(renderingMode) {
  // Mouse events pass through to the widget that holds the icon.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WorkspaceAssetIcon::setForeground(std::optional<QColor> color) {
  foreground_ = color;
  update();
}

// Resolved at each call, so an icon without a colour of its own follows palette changes.
QColor WorkspaceAssetIcon::foreground() const { return foreground_.value_or(palette().color(QPalette::WindowText)); }

void WorkspaceAssetIcon::setInverted(bool inverted) {
  inverted_ = inverted;
  update();
}

// Degrees turn clockwise on screen, about the widget's centre.
void WorkspaceAssetIcon::setRotation(double degrees) {
  rotation_ = degrees;
  update();
}

void WorkspaceAssetIcon::setOffset(QPointF offset) {
  offset_ = offset;
  update();
}

// Overrides the process-wide folder for this icon alone; nullopt returns to it.
void WorkspaceAssetIcon::setNativeResources(std::optional<QString> folder) {
  nativeResources_ = std::move(folder);
  update();
}

void WorkspaceAssetIcon::setNativeResourcesFolder(const QString& folder) { processFolder() = folder; }

QString WorkspaceAssetIcon::nativeResourcesFolder() {
  // The process-wide override is checked at every call, while the bundle's folder is worked out
  // once.
  if (!processFolder().isEmpty()) return processFolder();
  static const QString mainBundle = [] {
    // `svgPath` adds its own slash, so trailing ones are dropped: "/r/" becomes "/r", giving
    // "/r/assets/svgs/x.svg".
    QString folder = QString::fromStdString(nativeResourcesURL(NativeBundle::main()).string());
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
  }();
  return mainBundle;
}

QString WorkspaceAssetIcon::svgPath(const QString& nativeResources, const QString& name) {
  return nativeResources + QStringLiteral("/assets/svgs/") + name + QStringLiteral(".svg");
}

// Returns null when the file can't be opened or read or the SVG is invalid. Failures are not
// cached, so the next call tries the file again.
std::shared_ptr<QSvgRenderer> WorkspaceAssetIcon::image(const QString& path, const std::optional<QString>& elementID) {
  const QString key = cacheKey(path, elementID);
  auto& shared = cache();
  {
    // The lock is released before the file is read, so a slow load doesn't hold up other lookups.
    // Two threads that miss together both load, and the later insert replaces the earlier entry.
    std::lock_guard lock(shared.mutex);
    if (auto* hit = shared.images.object(key)) return *hit;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return nullptr;
  // Isolation comes first, so the opacity pass sees only the paths that remain.
  if (elementID) bytes = isolateElement(bytes, *elementID);
  bytes = clearZeroFillOpacity(bytes);
  auto renderer = std::make_shared<QSvgRenderer>(bytes);
  if (!renderer->isValid()) return nullptr;
  std::lock_guard lock(shared.mutex);
  // QCache takes ownership of the heap-allocated shared pointer and deletes it on eviction;
  // `renderer` keeps the image alive for the caller.
  shared.images.insert(key, new std::shared_ptr<QSvgRenderer>(renderer));
  return renderer;
}

bool WorkspaceAssetIcon::isCached(const QString& path, const std::optional<QString>& elementID) {
  auto& shared = cache();
  std::lock_guard lock(shared.mutex);
  return shared.images.contains(cacheKey(path, elementID));
}

QByteArray WorkspaceAssetIcon::isolateElement(const QByteArray& bytes, const QString& elementID) {
  const Doc doc = parse(bytes);
  if (doc == nullptr) return bytes;
  // Declared after the document and therefore destroyed before it, since the context points into
  // it.
  const XPathContext context(xmlXPathNewContext(doc.get()));
  if (context == nullptr) return bytes;
  // Matching by local name finds paths in the SVG namespace without registering a prefix.
  XPathObject paths = query(context.get(), "//*[local-name()='path']");
  if (paths == nullptr) return bytes;
  const QByteArray wanted = elementID.toUtf8();
  // Removed elements are unlinked first and freed once the query's node set is gone (freeing the
  // set reads the type of every node in it), so a path nested in another removed path is never
  // freed twice and no freed node is read.
  std::vector<xmlNode*> removed;
  for (xmlNode* path : elements(paths.get())) {
    // A path without an id yields nullopt, which differs from any wanted id, so it is removed too.
    // Elements other than paths are left in place.
    if (attribute(path, "id") != wanted) {
      xmlUnlinkNode(path);
      removed.push_back(path);
    }
  }
  paths.reset();
  QByteArray result = serialize(doc.get());
  for (xmlNode* node : removed) xmlFreeNode(node);
  return result.isEmpty() ? bytes : result;
}

// Replaces a zero `fill-opacity` with a zero `opacity` on shapes that paint no stroke. `opacity`
// applies to the whole element, so a shape with a stroke is left alone, or its outline would
// vanish with the fill.
QByteArray WorkspaceAssetIcon::clearZeroFillOpacity(const QByteArray& bytes) {
  // A plain byte search spares most of the work, parsing included, for files that never mention
  // the attribute.
  if (!bytes.contains("fill-opacity")) return bytes;
  const Doc doc = parse(bytes);
  if (doc == nullptr) return bytes;
  const XPathContext context(xmlXPathNewContext(doc.get()));
  if (context == nullptr) return bytes;
  const XPathObject carriers = query(context.get(), "//*[@fill-opacity]");
  const XPathObject styles = query(context.get(), "//*[local-name()='style']");
  // CSS can override these attributes and isn't evaluated here, so a document with a style element
  // is left as it is.
  if (carriers == nullptr || styles == nullptr || !elements(styles.get()).empty()) return bytes;
  bool changed = false;
  for (xmlNode* shape : elements(carriers.get())) {
    if (!isShape(shape)) continue;
    const auto opacity = attribute(shape, "fill-opacity");
    if (!opacity || !isExactlyZero(*opacity) || hasAttribute(shape, "style")) continue;
    std::optional<QByteArray> stroke;
    bool styled = false;
    // Stroke is inherited, so the nearest element that sets it decides: a rect with none of its
    // own inside a group with stroke "red" is skipped, but one that sets "none" itself is changed.
    // The walk ends at the document node, which is not an element.
    for (const xmlNode* node = shape; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
      if (!stroke) stroke = attribute(node, "stroke");
      if (node != shape && hasAttribute(node, "style")) styled = true;
    }
    if (styled || (stroke && *stroke != "none")) continue;
    xmlUnsetProp(shape, reinterpret_cast<const xmlChar*>("fill-opacity"));
    // Overwrites any `opacity` already there; the shape is invisible either way.
    xmlSetProp(shape, reinterpret_cast<const xmlChar*>("opacity"), reinterpret_cast<const xmlChar*>("0"));
    changed = true;
  }
  if (!changed) return bytes;
  const QByteArray result = serialize(doc.get());
  return result.isEmpty() ? bytes : result;
}

void WorkspaceAssetIcon::paintEvent(QPaintEvent*) {
  const auto renderer = image(svgPath(nativeResources_.value_or(nativeResourcesFolder()), name_), elementID_);
  if (renderer == nullptr) return;
  // Fitted into the widget, keeping the image's aspect ratio.
  QSizeF natural = renderer->viewBoxF().size();
  // An SVG whose view box is empty falls back to the renderer's default size; if that is empty
  // too, nothing is drawn.
  if (natural.isEmpty()) natural = renderer->defaultSize();
  if (natural.isEmpty()) return;
  // A 24 by 12 image in a 48 by 48 widget becomes 48 by 24, placed at (0, 12).
  const QSizeF fitted = natural.scaled(size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Applied before the rotation, so the offset runs along the widget's own axes whatever the
  // angle.
  painter.translate(offset_);
  if (rotation_ != 0) {
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation_);
    painter.translate(-width() / 2.0, -height() / 2.0);
  }
  if (renderingMode_ == RenderingMode::original && !inverted_) {
    renderer->render(&painter, target);
    return;
  }
  // Drawn once into an image of the device's pixels, then tinted or inverted; drawn again only when
  // one of those changes.
  const double scale = devicePixelRatioF();
  // Stays an invalid colour in original mode, so a palette change doesn't force a redraw there.
  const QColor tint = renderingMode_ == RenderingMode::asTemplate ? foreground() : QColor();
  // Offset and rotation are absent from this test because the painter applies them when the bitmap
  // is drawn.
  if (!tinted_ || tinted_->renderer != renderer || tinted_->size.width() != target.width() ||
      tinted_->size.height() != target.height() || tinted_->scale != scale ||
      tinted_->foreground != tint || tinted_->inverted != inverted_) {
    // A 16 by 16 target at scale 2 gets 32 by 32 pixels. The minimum of 1 by 1 avoids a null
    // image, which can't be painted on.
    QImage layer((target.size() * scale).toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      // The inner block ends this painter before the layer is converted or moved.
      QPainter draw(&layer);
      draw.setRenderHint(QPainter::Antialiasing);
      renderer->render(&draw, QRectF(QPointF(), target.size()));
      if (renderingMode_ == RenderingMode::asTemplate) {
        // SourceIn keeps the drawing's alpha as a mask and takes the colour from the tint, so the
        // SVG's own colours disappear.
        draw.setCompositionMode(QPainter::CompositionMode_SourceIn);
        draw.fillRect(QRectF(QPointF(), target.size()), tint);
      }
    }
    if (inverted_) {
      // Inversion applies to straight colour values, as a premultiplied channel may not exceed its
      // alpha. Alpha is untouched, and a template is inverted after tinting, so a white tint comes
      // out black.
      layer = layer.convertToFormat(QImage::Format_ARGB32);
      layer.invertPixels(QImage::InvertRgb);
    }
    tinted_ = Tinted{renderer, target.size(), scale, tint, inverted_, std::move(layer)};
  }
  painter.drawImage(target.topLeft(), tinted_->image);
}
