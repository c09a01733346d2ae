/*
 * A proxy over Fusion that draws text-field panels, button panels and check and radio indicators
 * with the current Theme, turns theme sizes into pixel metrics and minimum control sizes, and
 * draws most labelled controls from an option copy whose icon is tinted. polish(QPalette&) records
 * the palette before any theme, then overwrites its roles with theme colours. polish(QWidget*)
 * adds this style as event filter on text fields and menus, so a change of the "status" property
 * refreshes a field's Base colours and actions added to a menu get pictures from the icon path
 * getter. Dynamic properties on widgets and actions remember what the style set, so a repolish
 * does not repeat it and unpolish can undo it.
 */
#include "stylekit/qlementine_style.h"
#include "tinted_icon_engine.h"

#include <QAbstractSpinBox>
#include <QActionEvent>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace StyleKit {

namespace {

// Keys of the dynamic properties that widgets set for the style; the event filter compares a
// changed property's name with status_property.
const char status_property[] = "status";
const char auto_icon_color_property[] = "autoIconColor";
// Remembers which picture the style gave an action, so it is set only once.
const char icon_path_property[] = "stylekitIconPath";
// Remembers that the style (not the application) gave a text field its palette.
const char own_palette_property[] = "stylekitOwnPalette";

// A function-local static shared by every instance of the style: empty until the first
// polish(QPalette&), then it holds the palette that polish recorded.
std::optional<QPalette>& recorded_system_palette() {
  static std::optional<QPalette> palette;
  return palette;
}

// Only these three widget kinds are text fields: they get hover events, the event filter and the
// status-dependent Base colours. Spin boxes and combo boxes are not among them.
bool is_text_field(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<const QTextEdit*>(widget) != nullptr;
}

// Blends each colour channel linearly and keeps base's alpha. With amount 0.18, a red channel of
// 255 mixed with a tint of 0 gives qRound(255 × 0.82) = 209.
QColor mix(const QColor& base, const QColor& tint, double amount) {
  auto channel = [amount](int from, int to) { return qRound(from * (1.0 - amount) + to * amount); };
  return QColor(channel(base.red(), tint.red()), channel(base.green(), tint.green()),
                channel(base.blue(), tint.blue()), base.alpha());
}

// Text fields count keyboard focus as pressed: line edits always report sunken.
MouseState text_field_mouse_state(const QStyleOption* option, const QWidget* widget) {
  if (!(option->state & QStyle::State_Enabled)) {
    return MouseState::Disabled;
  }
  // Focus counts when either the option's state or the widget reports it. The checks run disabled,
  // then focused, then hovered, so a focused field under the mouse is Pressed.
  const bool focused = (option->state & QStyle::State_HasFocus) || (widget != nullptr && widget->hasFocus());
  if (focused) {
    return MouseState::Pressed;
  }
  const bool hovered =
      (option->state & QStyle::State_MouseOver) || (widget != nullptr && widget->underMouse());
  return hovered ? MouseState::Hovered : MouseState::Normal;
}

// One entry matches an action's text against its source text, translated in the given context, and
// names the icon to ask for.
struct StandardActionText {
  const char* context;
  const char* text;
  const char* icon_name;
};

// Qt's own context menus of text fields and spin boxes, by their (translated) texts.
const StandardActionText standard_action_texts[] = {
    {"QLineEdit", "&Undo", "edit-undo"},
    {"QLineEdit", "&Redo", "edit-redo"},
    {"QLineEdit", "Cu&t", "edit-cut"},
    {"QLineEdit", "&Copy", "edit-copy"},
    {"QLineEdit", "&Paste", "edit-paste"},
    {"QLineEdit", "Delete", "edit-delete"},
    {"QLineEdit", "Select All", "edit-select-all"},
    {"QAbstractSpinBox", "&Select All", "edit-select-all"},
    {"QAbstractSpinBox", "&Step up", "go-up"},
    {"QAbstractSpinBox", "Step &down", "go-down"},
};

// The icon name the style asks the getter for, or an empty string.
QString standard_icon_name(const QAction* action) {
  // Actions whose object name is already one of these icon names ask for that name unchanged.
  static const QStringList known_names = {
      "edit-undo",   "edit-redo",       "edit-cut", "edit-copy", "edit-paste",
      "edit-delete", "edit-select-all", "go-up",    "go-down",
  };
  const QString object_name = action->objectName();
  if (known_names.contains(object_name)) {
    return object_name;
  }
  if (object_name == QLatin1String("select-all")) {
    return QStringLiteral("edit-select-all");
  }
  // Only an action with no object name is matched by its text; any other unknown object name gets
  // no picture.
  if (!object_name.isEmpty()) {
    return QString();
  }
  // Only the text before a tab is compared, so "&Copy\tCtrl+C" is matched as "&Copy". Comparing
  // with the translation of each entry lets the match work when translations are installed.
  const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
  for (const StandardActionText& entry : standard_action_texts) {
    if (text == QCoreApplication::translate(entry.context, entry.text)) {
      return QString::fromLatin1(entry.icon_name);
    }
  }
  return QString();
}

}  // namespace

// The base style is created from the "Fusion" key, and the parent is set afterwards because that
// constructor takes none.
QlementineStyle::QlementineStyle(QObject* parent) : QProxyStyle(QStringLiteral("Fusion")) {
  setParent(parent);
}

QlementineStyle::~QlementineStyle() = default;

const Theme& QlementineStyle::theme() const {
  return current_theme;
}

void QlementineStyle::setTheme(const Theme& theme) {
  current_theme = theme;
  applyTheme();
}

// The path is stored only after the file has been read. On failure the reason is logged as a
// warning and both the theme and theme_json_path stay as they were.
bool QlementineStyle::setThemeJsonPath(const QString& path) {
  QString error;
  const std::optional<Theme> theme = Theme::fromJsonPath(path, &error);
  if (!theme) {
    qWarning("%s", qPrintable(error));
    return false;
  }
  theme_json_path = path;
  setTheme(*theme);
  return true;
}

QString QlementineStyle::themeJsonPath() const {
  return theme_json_path;
}

// Unlike the per-widget overload, this requests no repaint, so the new colouring shows as each
// control is next drawn.
void QlementineStyle::setAutoIconColor(AutoIconColor color) {
  auto_icon_color = color;
}

AutoIconColor QlementineStyle::autoIconColor() const {
  return auto_icon_color;
}

void QlementineStyle::setAutoIconColor(QWidget* widget, AutoIconColor color) {
  if (widget == nullptr) {
    return;
  }
  // Stored as an int, which autoIconColor(widget) reads back with toInt(); the update repaints the
  // widget with the new colouring.
  widget->setProperty(auto_icon_color_property, static_cast<int>(color));
  widget->update();
}

AutoIconColor QlementineStyle::autoIconColor(const QWidget* widget) const {
  // The chevron of a tool bar too narrow for its buttons is a glyph of the style, not a picture of
  // the application: it takes the theme's colour even where the tool bar keeps its pictures' own.
  if (widget != nullptr && widget->objectName() == QLatin1String("qt_toolbar_ext_button")) {
    return AutoIconColor::ForegroundColor;
  }
  // A context menu follows the widget that made it, a tool bar's button its tool bar.
  const auto follows_parent = [](const QWidget* current) {
    return qobject_cast<const QMenu*>(current) != nullptr ||
           qobject_cast<const QToolBar*>(current->parentWidget()) != nullptr;
  };
  // The walk starts at the widget and climbs only while the current widget is a menu or sits in a
  // tool bar. For a button in a tool bar that has no property, it reads the tool bar's next and
  // goes on only if the tool bar is itself a menu or sits in a tool bar. The style's own value is
  // the fallback.
  for (const QWidget* current = widget; current != nullptr;
       current = follows_parent(current) ? current->parentWidget() : nullptr) {
    bool ok = false;
    const int value = current->property(auto_icon_color_property).toInt(&ok);
    // A value that is not a number or lies outside None..TextColor is skipped as if unset, and the
    // walk goes on.
    if (ok && value >= static_cast<int>(AutoIconColor::None) &&
        value <= static_cast<int>(AutoIconColor::TextColor)) {
      return static_cast<AutoIconColor>(value);
    }
  }
  return auto_icon_color;
}

void QlementineStyle::setIconPathGetter(const IconPathGetter& getter) {
  icon_path_getter = getter;
}

QString QlementineStyle::iconPath(const QString& icon_name) const {
  return icon_path_getter ? icon_path_getter(icon_name) : QString();
}

// The mouse state picks the theme's text-field colour. Only Warning and Error then blend in 18% of
// their status colour; Info and Success keep the plain background and show only on the border
// drawn by drawTextFieldPanel().
QColor QlementineStyle::textFieldBackgroundColor(MouseState mouse, Status status) const {
  QColor color;
  switch (mouse) {
    case MouseState::Hovered:
      color = current_theme.textFieldColorHovered;
      break;
    case MouseState::Pressed:
      color = current_theme.textFieldColorFocused;
      break;
    case MouseState::Disabled:
      color = current_theme.textFieldColorDisabled;
      break;
    case MouseState::Normal:
      color = current_theme.textFieldColor;
      break;
  }
  switch (status) {
    case Status::Warning:
      return mix(color, current_theme.statusColorWarning, 0.18);
    case Status::Error:
      return mix(color, current_theme.statusColorError, 0.18);
    case Status::Default:
    case Status::Info:
    case Status::Success:
      break;
  }
  return color;
}

Status QlementineStyle::widgetStatus(const QWidget* widget) const {
  if (widget == nullptr) {
    return Status::Default;
  }
  const QVariant value = widget->property(status_property);
  bool ok = false;
  const int number = value.toInt(&ok);
  // A missing property, a value that is not a number, or a number outside 0..4 (for example 7) all
  // count as Default.
  if (!value.isValid() || !ok || number < static_cast<int>(Status::Default) ||
      number > static_cast<int>(Status::Error)) {
    return Status::Default;
  }
  return static_cast<Status>(number);
}

// Precedence is disabled, then sunken, then mouse over. Keyboard focus plays no part here, unlike
// in text_field_mouse_state().
MouseState QlementineStyle::mouseState(QStyle::State state) {
  if (!(state & State_Enabled)) {
    return MouseState::Disabled;
  }
  if (state & State_Sunken) {
    return MouseState::Pressed;
  }
  if (state & State_MouseOver) {
    return MouseState::Hovered;
  }
  return MouseState::Normal;
}

QPalette QlementineStyle::systemPalette() {
  // Once any polish(QPalette&) has run, the recorded palette is returned: Fusion's polish of the
  // platform palette, taken before the theme colours are written. Before that it is the
  // application's current palette, or a default QPalette without a GUI application.
  if (recorded_system_palette()) {
    return *recorded_system_palette();
  }
  // No style of the kit has shaped the application palette yet: it is the platform's.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    return QGuiApplication::palette();
  }
  return QPalette();
}

void QlementineStyle::applyTheme() {
  // The palette is rebuilt only when a QApplication exists and this is its style; otherwise only
  // themeChanged is emitted.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr && QApplication::style() == this) {
    // A palette that sets no role makes Qt rebuild the application palette
    // from the platform's, polished by this style with the new theme.
    QPalette rebuilt;
    rebuilt.setResolveMask(0);
    QApplication::setPalette(rebuilt);
    // Every text field this style polished (it carries own_palette_property) gets its Base colours
    // recomputed from the new theme.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
      if (widget->style() == this && widget->property(own_palette_property).isValid()) {
        updateTextFieldPalette(widget);
      }
    }
  }
  emit themeChanged();
}

void QlementineStyle::polish(QPalette& palette) {
  QProxyStyle::polish(palette);
  // Recorded after Fusion's polish but before the theme overwrites the roles below; this is what
  // systemPalette() returns.
  recorded_system_palette() = palette;

  const Theme& t = current_theme;
  // Active and Inactive get the same colours, so a window looks the same with or without focus.
  // Disabled, below, switches text, buttons, borders and highlight to the theme's disabled
  // variants and keeps the backgrounds.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, t.backgroundColorMain2);
    palette.setColor(group, QPalette::WindowText, t.secondaryColor);
    palette.setColor(group, QPalette::Base, t.backgroundColorMain1);
    palette.setColor(group, QPalette::AlternateBase, t.backgroundColorMain3);
    palette.setColor(group, QPalette::ToolTipBase, t.toolTipColor);
    palette.setColor(group, QPalette::ToolTipText, t.toolTipForegroundColor);
    palette.setColor(group, QPalette::PlaceholderText, t.secondaryAlternativeColor);
    palette.setColor(group, QPalette::Text, t.secondaryColor);
    palette.setColor(group, QPalette::Button, t.neutralColor);
    palette.setColor(group, QPalette::ButtonText, t.secondaryColor);
    palette.setColor(group, QPalette::BrightText, t.primaryColorForeground);
    palette.setColor(group, QPalette::Light, t.backgroundColorMain1);
    palette.setColor(group, QPalette::Midlight, t.backgroundColorMain3);
    palette.setColor(group, QPalette::Mid, t.borderColor);
    palette.setColor(group, QPalette::Dark, t.backgroundColorMain4);
    palette.setColor(group, QPalette::Shadow, t.shadowColor);
    palette.setColor(group, QPalette::Highlight, t.primaryColor);
    palette.setColor(group, QPalette::HighlightedText, t.primaryColorForeground);
    palette.setColor(group, QPalette::Link, t.linkColor);
    palette.setColor(group, QPalette::LinkVisited, t.linkVisitedColor);
  }
  const QPalette::ColorGroup disabled = QPalette::Disabled;
  palette.setColor(disabled, QPalette::Window, t.backgroundColorMain2);
  palette.setColor(disabled, QPalette::WindowText, t.secondaryColorDisabled);
  palette.setColor(disabled, QPalette::Base, t.backgroundColorMain1);
  palette.setColor(disabled, QPalette::AlternateBase, t.backgroundColorMain3);
  palette.setColor(disabled, QPalette::ToolTipBase, t.toolTipColor);
  palette.setColor(disabled, QPalette::ToolTipText, t.toolTipForegroundColor);
  palette.setColor(disabled, QPalette::PlaceholderText, t.secondaryAlternativeColorDisabled);
  palette.setColor(disabled, QPalette::Text, t.secondaryColorDisabled);
  palette.setColor(disabled, QPalette::Button, t.neutralColorDisabled);
  palette.setColor(disabled, QPalette::ButtonText, t.secondaryColorDisabled);
  palette.setColor(disabled, QPalette::BrightText, t.primaryColorForegroundDisabled);
  palette.setColor(disabled, QPalette::Light, t.backgroundColorMain1);
  palette.setColor(disabled, QPalette::Midlight, t.backgroundColorMain3);
  palette.setColor(disabled, QPalette::Mid, t.borderColorDisabled);
  palette.setColor(disabled, QPalette::Dark, t.backgroundColorMain4);
  palette.setColor(disabled, QPalette::Shadow, t.shadowColor);
  palette.setColor(disabled, QPalette::Highlight, t.primaryColorDisabled);
  palette.setColor(disabled, QPalette::HighlightedText, t.primaryColorForegroundDisabled);
  palette.setColor(disabled, QPalette::Link, t.linkColor);
  palette.setColor(disabled, QPalette::LinkVisited, t.linkVisitedColor);
}

void QlementineStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (is_text_field(widget)) {
    // Hover events let Qt set State_MouseOver, which the panel drawing turns into the Hovered
    // border.
    widget->setAttribute(Qt::WA_Hover);
    // The filter reacts when the widget's "status" property changes.
    widget->installEventFilter(this);
    // The check keeps a later polish from recording the style's own palette, which sets
    // WA_SetPalette, as the application's.
    if (!widget->property(own_palette_property).isValid()) {
      // Whether the application had set a palette of its own, to restore it when unpolished.
      widget->setProperty(own_palette_property, widget->testAttribute(Qt::WA_SetPalette));
    }
    updateTextFieldPalette(widget);
  } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
    // The filter catches actions added later; applyIconPaths() handles the ones already in the
    // menu.
    menu->installEventFilter(this);
    applyIconPaths(menu);
  } else if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
             qobject_cast<QComboBox*>(widget) != nullptr ||
             qobject_cast<QAbstractSpinBox*>(widget) != nullptr) {
    // Buttons, combo boxes and spin boxes only need hover events for their hovered colours.
    widget->setAttribute(Qt::WA_Hover);
  }
}

void QlementineStyle::unpolish(QWidget* widget) {
  // Removes the filter installed by polish, whatever kind of widget this is.
  widget->removeEventFilter(this);
  const QVariant own_palette = widget->property(own_palette_property);
  if (own_palette.isValid()) {
    // The marker is cleared so a later polish records the palette state afresh. The palette is
    // reset only when false was recorded, that is, when the application had not set one of its
    // own.
    widget->setProperty(own_palette_property, QVariant());
    if (!own_palette.toBool()) {
      widget->setPalette(QPalette());
    }
  }
  QProxyStyle::unpolish(widget);
}

// Starts from the widget's current palette and changes only Base, so every other role stays.
// Active and Inactive take the Normal background, and hover and focus backgrounds come from the
// fill in drawTextFieldPanel(). Text edits are framed without that fill, so this Base colour is
// their only status tint.
void QlementineStyle::updateTextFieldPalette(QWidget* widget) const {
  const Status status = widgetStatus(widget);
  QPalette palette = widget->palette();
  const QColor normal = textFieldBackgroundColor(MouseState::Normal, status);
  palette.setColor(QPalette::Active, QPalette::Base, normal);
  palette.setColor(QPalette::Inactive, QPalette::Base, normal);
  palette.setColor(QPalette::Disabled, QPalette::Base,
                   textFieldBackgroundColor(MouseState::Disabled, status));
  widget->setPalette(palette);
}

void QlementineStyle::applyIconPaths(QMenu* menu) const {
  if (!icon_path_getter) {
    return;
  }
  const QList<QAction*> actions = menu->actions();
  for (QAction* action : actions) {
    const QString name = standard_icon_name(action);
    if (name.isEmpty()) {
      continue;
    }
    const QString path = iconPath(name);
    // Actions with no path, or whose recorded path equals the new one, are skipped, so polishing a
    // menu again or adding actions does not set the same icon again.
    if (path.isEmpty() || action->property(icon_path_property).toString() == path) {
      continue;
    }
    action->setProperty(icon_path_property, path);
    action->setIcon(QIcon(path));
  }
}

bool QlementineStyle::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange) {
    const auto* change = static_cast<QDynamicPropertyChangeEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only a change of "status" on a text field matters; the repaint is needed because the border
    // colour is chosen while painting.
    if (widget != nullptr && change->propertyName() == status_property && is_text_field(widget)) {
      updateTextFieldPalette(widget);
      widget->update();
    }
  } else if (event->type() == QEvent::ActionAdded) {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      applyIconPaths(menu);
    }
  }
  // No event is consumed here: every event goes on to the base class.
  return QProxyStyle::eventFilter(watched, event);
}

QIcon QlementineStyle::tintedIcon(const QIcon& icon, const QWidget* widget, bool highlighted) const {
  const AutoIconColor color = autoIconColor(widget);
  // A null icon or the None colouring returns the icon untouched.
  if (icon.isNull() || color == AutoIconColor::None) {
    return icon;
  }
  const Theme& t = current_theme;
  // In a highlighted row the icon takes the primary foreground colour, whatever the mode, so it
  // matches the highlighted text.
  if (highlighted) {
    return TintedIconEngine::tinted(icon, t.primaryColorForeground, t.primaryColorForegroundDisabled);
  }
  if (color == AutoIconColor::ForegroundColor) {
    return TintedIconEngine::tinted(icon, t.foregroundColor, t.foregroundColorDisabled);
  }
  return TintedIconEngine::tinted(icon, t.secondaryColor, t.secondaryColorDisabled);
}

void QlementineStyle::drawTextFieldPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget,
                                         bool fill) const {
  const Theme& t = current_theme;
  const MouseState mouse = text_field_mouse_state(option, widget);
  const Status status = widgetStatus(widget);

  QColor border;
  int border_width = t.borderWidth;
  // A non-Default status always gives the border its status colour. Default follows the mouse
  // state, and focus then switches it to the focus colour.
  switch (status) {
    case Status::Info:
      border = t.statusColorInfo;
      break;
    case Status::Success:
      border = t.statusColorSuccess;
      break;
    case Status::Warning:
      border = t.statusColorWarning;
      break;
    case Status::Error:
      border = t.statusColorError;
      break;
    case Status::Default:
      border = mouse == MouseState::Disabled  ? t.borderColorDisabled
               : mouse == MouseState::Hovered ? t.borderColorHovered
                                              : t.borderColor;
      break;
  }
  // Focus widens the border for every status. An Error field with focus keeps the error colour at
  // focusBorderWidth (2 by default).
  if (mouse == MouseState::Pressed) {
    if (status == Status::Default) {
      border = t.focusColor;
    }
    border_width = t.focusBorderWidth;
  }

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Insetting by half the pen width keeps the stroke inside option->rect: a 2 px border insets
  // each side by 1 px.
  const qreal half = border_width / 2.0;
  const QRectF rect = QRectF(option->rect).adjusted(half, half, -half, -half);
  const qreal radius = t.borderRadius;
  // The background is painted before the border, so the stroke lies on top of it.
  if (fill) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(textFieldBackgroundColor(mouse, status));
    painter->drawRoundedRect(rect, radius, radius);
  }
  if (border_width > 0) {
    painter->setPen(QPen(border, border_width));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(rect, radius, radius);
  }
  painter->restore();
}

void QlementineStyle::drawButtonPanel(const QStyleOption* option, QPainter* painter, bool primary) const {
  const Theme& t = current_theme;
  const MouseState mouse = mouseState(option->state);
  QColor background;
  QColor border;
  switch (mouse) {
    case MouseState::Normal:
      background = primary ? t.primaryColor : t.neutralColor;
      border = primary ? t.primaryColor : t.borderColor;
      break;
    case MouseState::Hovered:
      background = primary ? t.primaryColorHovered : t.neutralColorHovered;
      border = primary ? t.primaryColorHovered : t.borderColorHovered;
      break;
    case MouseState::Pressed:
      background = primary ? t.primaryColorPressed : t.neutralColorPressed;
      border = primary ? t.primaryColorPressed : t.borderColorPressed;
      break;
    case MouseState::Disabled:
      background = primary ? t.primaryColorDisabled : t.neutralColorDisabled;
      border = primary ? t.primaryColorDisabled : t.borderColorDisabled;
      break;
  }
  int border_width = t.borderWidth;
  // The focus ring appears only when focus came from the keyboard, so a mouse click on a button
  // shows none.
  if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
    border = t.focusColor;
    border_width = t.focusBorderWidth;
  }

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const qreal half = border_width / 2.0;
  const QRectF rect = QRectF(option->rect).adjusted(half, half, -half, -half);
  painter->setPen(border_width > 0 ? QPen(border, border_width) : QPen(Qt::NoPen));
  painter->setBrush(background);
  painter->drawRoundedRect(rect, t.borderRadius, t.borderRadius);
  painter->restore();
}

void QlementineStyle::drawIndicator(const QStyleOption* option, QPainter* painter, bool round) const {
  const Theme& t = current_theme;
  const MouseState mouse = mouseState(option->state);
  const bool checked = option->state & State_On;
  const bool partial = option->state & State_NoChange;
  const bool enabled = mouse != MouseState::Disabled;

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // The box is a square as large as the shorter side, centred in the option's rect, then inset by
  // half the border so the stroke stays inside. With checkBoxSize 16 and borderWidth 1 the box is
  // 15 wide.
  const int extent = qMin(option->rect.width(), option->rect.height());
  QRectF box(0, 0, extent, extent);
  box.moveCenter(QRectF(option->rect).center());
  const qreal half = t.borderWidth / 2.0;
  box.adjust(half, half, -half, -half);
  const qreal radius = round ? box.width() / 2.0 : t.borderRadiusSmall;

  // A checked or partial indicator is filled and bordered with the same primary shade. An empty
  // one gets a mouse-dependent border over the text-field background.
  if (checked || partial) {
    const QColor fill = !enabled                       ? t.primaryColorDisabled
                        : mouse == MouseState::Pressed ? t.primaryColorPressed
                        : mouse == MouseState::Hovered ? t.primaryColorHovered
                                                       : t.primaryColor;
    painter->setPen(QPen(fill, t.borderWidth));
    painter->setBrush(fill);
  } else {
    const QColor border = !enabled                       ? t.borderColorDisabled
                          : mouse == MouseState::Hovered ? t.borderColorHovered
                          : mouse == MouseState::Pressed ? t.borderColorPressed
                                                         : t.borderColor;
    painter->setPen(QPen(border, t.borderWidth));
    painter->setBrush(enabled ? t.textFieldColor : t.textFieldColorDisabled);
  }
  painter->drawRoundedRect(box, radius, radius);

  // Mark sizes are fractions of the box width w. For w = 15 the radio dot has radius 3 and the pen
  // is max(1.5, 15/8) = 1.875; the check mark runs through points at 25%, 43% and 76% of the
  // width.
  const QColor mark = enabled ? t.primaryColorForeground : t.primaryColorForegroundDisabled;
  const qreal w = box.width();
  if (round && checked) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(mark);
    painter->drawEllipse(box.center(), w * 0.2, w * 0.2);
  } else if (partial) {
    painter->setPen(QPen(mark, qMax(1.5, w / 8.0), Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(box.left() + w * 0.28, box.center().y()),
                      QPointF(box.right() - w * 0.28, box.center().y()));
  } else if (checked) {
    painter->setPen(QPen(mark, qMax(1.5, w / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    const QPointF points[] = {
        QPointF(box.left() + w * 0.25, box.top() + w * 0.52),
        QPointF(box.left() + w * 0.43, box.top() + w * 0.70),
        QPointF(box.left() + w * 0.76, box.top() + w * 0.32),
    };
    painter->drawPolyline(points, 3);
  }
  painter->restore();
}

void QlementineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  switch (element) {
    case PE_PanelLineEdit:
      if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
        // Line edits inside spin boxes and combo boxes have no frame: their owner draws it.
        if (frame->lineWidth > 0) {
          drawTextFieldPanel(option, painter, widget, true);
          return;
        }
      }
      break;
    // The frame-only element gets the border without the fill.
    case PE_FrameLineEdit:
      drawTextFieldPanel(option, painter, widget, false);
      return;
    case PE_Frame:
      // Only plain and rich text edits get the text-field border; every other frame is drawn by
      // Fusion.
      if (qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
          qobject_cast<const QTextEdit*>(widget) != nullptr) {
        drawTextFieldPanel(option, painter, widget, false);
        return;
      }
      break;
    case PE_IndicatorCheckBox:
      drawIndicator(option, painter, false);
      return;
    case PE_IndicatorRadioButton:
      drawIndicator(option, painter, true);
      return;
    case PE_PanelButtonCommand:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        const bool flat = button->features & QStyleOptionButton::Flat;
        // A flat button gets no panel unless it is pressed, hovered or checked.
        if (flat && !(option->state & (State_Sunken | State_MouseOver | State_On))) {
          return;
        }
        // A default button is drawn with the primary colours.
        drawButtonPanel(option, painter, button->features & QStyleOptionButton::DefaultButton);
        return;
      }
      break;
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void QlementineStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  // Draws the control from a copy of its option whose icon is tinted.
  const auto draw_with_tinted_icon = [&](auto copy, QIcon decltype(copy)::*icon, bool highlighted) {
    // The option is taken by value, so the caller's option is left alone; the member pointer picks
    // which icon field of that option type is tinted.
    copy.*icon = tintedIcon(copy.*icon, widget, highlighted);
    QProxyStyle::drawControl(element, &copy, painter, widget);
  };
  switch (element) {
    case CE_PushButtonLabel:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QStyleOptionButton copy = *button;
        const bool primary = button->features & QStyleOptionButton::DefaultButton;
        if (primary) {
          // A default button's text takes the primary foreground colour, because its panel is
          // filled with the primary colour.
          copy.palette.setColor(QPalette::ButtonText, (option->state & State_Enabled)
                                                          ? current_theme.primaryColorForeground
                                                          : current_theme.primaryColorForegroundDisabled);
        }
        draw_with_tinted_icon(copy, &QStyleOptionButton::icon, primary);
        return;
      }
      break;
    case CE_CheckBoxLabel:
    case CE_RadioButtonLabel:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        draw_with_tinted_icon(*button, &QStyleOptionButton::icon, false);
        return;
      }
      break;
    case CE_ToolButtonLabel:
      if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
        draw_with_tinted_icon(*button, &QStyleOptionToolButton::icon, false);
        return;
      }
      break;
    case CE_MenuItem:
    case CE_MenuBarItem:
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        // Only enabled, selected menu items count as highlighted; menu bar items never do.
        const bool highlighted =
            element == CE_MenuItem && (option->state & State_Selected) && (option->state & State_Enabled);
        draw_with_tinted_icon(*item, &QStyleOptionMenuItem::icon, highlighted);
        return;
      }
      break;
    case CE_TabBarTabLabel:
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
        draw_with_tinted_icon(*tab, &QStyleOptionTab::icon, false);
        return;
      }
      break;
    case CE_ItemViewItem:
      if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
        draw_with_tinted_icon(*item, &QStyleOptionViewItem::icon, option->state & State_Selected);
        return;
      }
      break;
    case CE_ComboBoxLabel:
      if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        draw_with_tinted_icon(*combo, &QStyleOptionComboBox::currentIcon, false);
        return;
      }
      break;
    case CE_HeaderLabel:
      if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
        draw_with_tinted_icon(*header, &QStyleOptionHeader::icon, false);
        return;
      }
      break;
    default:
      break;
  }
  // Elements not handled above, and options of an unexpected type, are drawn by Fusion.
  QProxyStyle::drawControl(element, option, painter, widget);
}

int QlementineStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
  const Theme& t = current_theme;
  // Each icon metric is a single number, so only the width of the theme's icon sizes is used.
  switch (metric) {
    case PM_SmallIconSize:
    case PM_ButtonIconSize:
    case PM_TabBarIconSize:
    case PM_ListViewIconSize:
      return t.iconSize.width();
    case PM_ToolBarIconSize:
      return t.iconSizeMedium.width();
    case PM_LargeIconSize:
    case PM_IconViewIconSize:
    case PM_MessageBoxIconSize:
      return t.iconSizeLarge.width();
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
      return t.spacing;
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
      // A layout on a window gets dialogMargin (12 by default); a layout inside any other widget
      // gets layoutMargin (8).
      return (widget != nullptr && widget->isWindow()) ? t.dialogMargin : t.layoutMargin;
    case PM_ScrollBarExtent:
      return t.scrollBarThickness;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return t.checkBoxSize;
    case PM_SplitterWidth:
      return t.splitterWidth;
    case PM_ToolBarItemSpacing:
      return t.toolBarSpacing;
    default:
      break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize QlementineStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const {
  // Every case starts from Fusion's size and only enlarges it, never shrinks it.
  QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
  const Theme& t = current_theme;
  switch (type) {
    case CT_PushButton:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        // Only buttons with text are widened to controlDefaultWidth; icon-only buttons keep their
        // width, but every button is at least controlHeightMedium tall.
        if (!button->text.isEmpty()) {
          result.setWidth(qMax(result.width(), t.controlDefaultWidth));
        }
      }
      result.setHeight(qMax(result.height(), t.controlHeightMedium));
      break;
    case CT_LineEdit:
    case CT_ComboBox:
    case CT_SpinBox:
      result.setHeight(qMax(result.height(), t.controlHeightMedium));
      break;
    case CT_ToolButton:
      result = result.expandedTo(QSize(t.controlHeightSmall, t.controlHeightSmall));
      break;
    case CT_MenuItem:
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        // Separators keep Fusion's height; every other menu item is at least menuItemHeight tall.
        if (item->menuItemType != QStyleOptionMenuItem::Separator) {
          result.setHeight(qMax(result.height(), t.menuItemHeight));
        }
      }
      break;
    case CT_TabBarTab:
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
        const bool horizontal = tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedSouth ||
                                tab->shape == QTabBar::TriangularNorth ||
                                tab->shape == QTabBar::TriangularSouth;
        // Only tabs that lie along the top or bottom take tabBarHeight as their height; side tabs
        // keep Fusion's size.
        if (horizontal) {
          result.setHeight(qMax(result.height(), t.tabBarHeight));
        }
      }
      break;
    default:
      break;
  }
  return result;
}

int QlementineStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* return_data) const {
  // Plain text buttons: the desktop's stock pictures do not follow the theme.
  if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
    return 0;
  }
  return QProxyStyle::styleHint(hint, option, widget, return_data);
}

}  // namespace StyleKit
