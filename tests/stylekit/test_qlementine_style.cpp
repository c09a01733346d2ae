/*
 * Tests StyleKit's QlementineStyle and AboutDialog by building small widgets, setting a theme and
 * reading back palettes or grabbed pixels. The "status" property drives the text field background:
 * warning and error tint it, and the other values keep the theme's colours. Icon colouring is set
 * on the style or on each widget, and the widget's setting wins; tool bar buttons, the tool bar
 * chevron and standard context menus follow their owner, and only glyphs on a transparent ground
 * are recoloured. The palette test runs last because it installs the style for the whole
 * application.
 */
#include "support/test_support.h"

#include <stylekit/about_dialog.h>
#include <stylekit/qlementine_style.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace StyleKit;

// Registers the two enums with the meta-type system, so that QTest data columns and QFETCH can
// carry them.
Q_DECLARE_METATYPE(StyleKit::AutoIconColor)
Q_DECLARE_METATYPE(StyleKit::Status)

namespace {

// Opaque red over the whole 16 x 16 square: a plain colour filling its square.
QIcon red_square_icon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  return QIcon(pixmap);
}

/** A red square on a transparent ground: a glyph, as the editor's symbols are drawn. */
QIcon red_glyph_icon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  // Only 3..12 is inked and the border stays transparent, so the picture is a glyph rather than a
  // filled square.
  QPainter(&pixmap).fillRect(3, 3, 10, 10, Qt::red);
  return QIcon(pixmap);
}

/** A 16 x 16 icon painted by a function on a transparent ground. */
QIcon painted_icon(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paint(painter);
  return QIcon(pixmap);
}

// grab renders the widget off screen, so the widget need not be shown. The centre of a 40 x 40
// button is 20,20, inside a 16 x 16 icon drawn in the middle.
QColor centre_pixel(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  return QColor::fromRgba(image.pixel(image.width() / 2, image.height() / 2));
}

}  // namespace

class TestQlementineStyle : public QObject {
  Q_OBJECT

private slots:

  void widget_status_data() {
    QTest::addColumn<QVariant>("property");
    QTest::addColumn<Status>("expected");
    // The property is read loosely. Integers 1 to 4, the enum itself and numeric text map to
    // statuses; a missing value, 0, a word, 7 and -1 all give Default.
    QTest::newRow("absent") << QVariant() << Status::Default;
    QTest::newRow("0") << QVariant(0) << Status::Default;
    QTest::newRow("1 info") << QVariant(1) << Status::Info;
    QTest::newRow("2 success") << QVariant(2) << Status::Success;
    QTest::newRow("3 warning") << QVariant(3) << Status::Warning;
    QTest::newRow("4 error") << QVariant(4) << Status::Error;
    QTest::newRow("enum value") << QVariant::fromValue(Status::Warning) << Status::Warning;
    QTest::newRow("numeric text") << QVariant(QString("4")) << Status::Error;
    QTest::newRow("word") << QVariant(QString("error")) << Status::Default;
    QTest::newRow("out of range") << QVariant(7) << Status::Default;
    QTest::newRow("negative") << QVariant(-1) << Status::Default;
  }

  void widget_status() {
    QFETCH(QVariant, property);
    QFETCH(Status, expected);
    QlementineStyle style;
    QWidget widget;
    widget.setProperty("status", property);
    QCOMPARE(style.widgetStatus(&widget), expected);
    // A null widget gives Default.
    QCOMPARE(style.widgetStatus(nullptr), Status::Default);
  }

  void text_field_background_data() {
    QTest::addColumn<MouseState>("mouse");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("expected");  // theme colour, or "tinted"
    QTest::newRow("normal") << MouseState::Normal << Status::Default << "textFieldColor";
    QTest::newRow("hovered") << MouseState::Hovered << Status::Default << "textFieldColorHovered";
    QTest::newRow("focused") << MouseState::Pressed << Status::Default << "textFieldColorFocused";
    QTest::newRow("disabled") << MouseState::Disabled << Status::Default << "textFieldColorDisabled";
    // Info and success leave the field uncoloured; only warning and error change it.
    QTest::newRow("info") << MouseState::Normal << Status::Info << "textFieldColor";
    QTest::newRow("success") << MouseState::Normal << Status::Success << "textFieldColor";
    QTest::newRow("warning") << MouseState::Normal << Status::Warning << "tinted";
    QTest::newRow("error") << MouseState::Normal << Status::Error << "tinted";
  }

  void text_field_background() {
    QFETCH(MouseState, mouse);
    QFETCH(Status, status);
    QFETCH(QString, expected);
    QlementineStyle style;
    Theme theme;
    // Each mouse state gets a distinct colour, so the comparison shows which one was chosen.
    theme.textFieldColor = QColor("#ffffff");
    theme.textFieldColorHovered = QColor("#fafafa");
    theme.textFieldColorFocused = QColor("#f5f5f5");
    theme.textFieldColorDisabled = QColor("#eeeeee");
    theme.statusColorWarning = QColor("#ff8000");
    theme.statusColorError = QColor("#ff0000");
    style.setTheme(theme);
    const QColor color = style.textFieldBackgroundColor(mouse, status);
    const QMap<QString, QColor> colors = {
        {"textFieldColor", theme.textFieldColor},
        {"textFieldColorHovered", theme.textFieldColorHovered},
        {"textFieldColorFocused", theme.textFieldColorFocused},
        {"textFieldColorDisabled", theme.textFieldColorDisabled},
    };
    if (expected == "tinted") {
      // A warning or an error shows through the background: red stays high, blue drops.
      QCOMPARE(color.red(), 255);
      QVERIFY(color.blue() < 240);
      // Warning and error must give different tints, so the other status is swapped in for the
      // comparison.
      QVERIFY(color != style.textFieldBackgroundColor(
                           mouse, status == Status::Warning ? Status::Error : Status::Warning));
    } else {
      QCOMPARE(color, colors.value(expected));
    }
  }

  void status_property_colours_text_fields() {
    QlementineStyle style;
    Theme theme;
    theme.textFieldColor = QColor("#fefefe");
    theme.statusColorError = QColor("#ff0000");
    style.setTheme(theme);

    QLineEdit line_edit;
    line_edit.setStyle(&style);
    line_edit.resize(120, 30);
    // ensurePolished lets the style set the palette before it is read.
    line_edit.ensurePolished();
    QCOMPARE(line_edit.palette().color(QPalette::Active, QPalette::Base), QColor("#fefefe"));
    QCOMPARE(centre_pixel(line_edit), QColor("#fefefe"));

    const QColor error_color = style.textFieldBackgroundColor(MouseState::Normal, Status::Error);
    // Setting the property alone, with no repolish in the test, must update the Base role in every
    // colour group and in the grabbed pixels.
    line_edit.setProperty("status", 4);
    QCOMPARE(line_edit.palette().color(QPalette::Active, QPalette::Base), error_color);
    QCOMPARE(line_edit.palette().color(QPalette::Inactive, QPalette::Base), error_color);
    // The disabled group takes the colour computed for MouseState::Disabled, so a disabled field
    // still shows its status.
    QCOMPARE(line_edit.palette().color(QPalette::Disabled, QPalette::Base),
             style.textFieldBackgroundColor(MouseState::Disabled, Status::Error));
    QCOMPARE(centre_pixel(line_edit), error_color);

    // An empty value brings the normal look back.
    line_edit.setProperty("status", QVariant());
    QCOMPARE(line_edit.palette().color(QPalette::Active, QPalette::Base), QColor("#fefefe"));

    QPlainTextEdit text_edit;
    text_edit.setStyle(&style);
    text_edit.ensurePolished();
    // A plain text edit follows the property too; 3 is Warning.
    text_edit.setProperty("status", 3);
    QCOMPARE(text_edit.palette().color(QPalette::Active, QPalette::Base),
             style.textFieldBackgroundColor(MouseState::Normal, Status::Warning));
  }

  void auto_icon_color_data() {
    QTest::addColumn<AutoIconColor>("style_color");
    QTest::addColumn<QVariant>("widget_color");
    QTest::addColumn<QString>("expected");
    // The icon is a red glyph. Red means it was left alone, #102030 is the foreground and #405060
    // the secondary colour, which TextColor uses.
    QTest::newRow("off") << AutoIconColor::None << QVariant() << "#ff0000";
    QTest::newRow("style foreground") << AutoIconColor::ForegroundColor << QVariant() << "#102030";
    QTest::newRow("style text") << AutoIconColor::TextColor << QVariant() << "#405060";
    // A widget's own setting wins over the style's, whichever way it points.
    QTest::newRow("widget text over style off")
        << AutoIconColor::None << QVariant(static_cast<int>(AutoIconColor::TextColor)) << "#405060";
    QTest::newRow("widget off over style foreground")
        << AutoIconColor::ForegroundColor << QVariant(static_cast<int>(AutoIconColor::None)) << "#ff0000";
  }

  void auto_icon_color() {
    QFETCH(AutoIconColor, style_color);
    QFETCH(QVariant, widget_color);
    QFETCH(QString, expected);
    QlementineStyle style;
    Theme theme;
    theme.foregroundColor = QColor("#102030");
    theme.secondaryColor = QColor("#405060");
    style.setTheme(theme);
    style.setAutoIconColor(style_color);
    QCOMPARE(style.autoIconColor(), style_color);

    QToolButton button;
    button.setStyle(&style);
    button.setAutoRaise(true);
    button.setIcon(red_glyph_icon());
    button.setIconSize(QSize(16, 16));
    button.resize(40, 40);
    if (widget_color.isValid()) {
      // The per-widget setting is static and is stored on the widget as an int property, which the
      // next line checks.
      QlementineStyle::setAutoIconColor(&button, static_cast<AutoIconColor>(widget_color.toInt()));
      QCOMPARE(button.property("autoIconColor").toInt(), widget_color.toInt());
    }
    QCOMPARE(centre_pixel(button), QColor(expected));
  }

  void auto_icon_color_keeps_pictures_that_carry_colour_data() {
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QPoint>("probe");  // In the icon.
    QTest::addColumn<QString>("expected");

    // Symbols drawn in ink on a transparent ground take the theme's colour, accents too.
    QTest::newRow("glyph of one ink") << red_glyph_icon() << QPoint(8, 8) << "#102030";
    // Probe 7,9 lies in the blue accent at 6..10 x 8..12, yet it too must turn to the foreground:
    // the whole glyph is recoloured.
    QTest::newRow("glyph with an accent")
        << painted_icon([](QPainter& painter) {
             painter.fillRect(2, 2, 12, 2, QColor("#5f5b73"));
             painter.fillRect(2, 6, 12, 8, QColor("#5f5b73"));
             painter.fillRect(6, 8, 4, 4, QColor("#4d7fc4"));
           })
        << QPoint(7, 9) << "#102030";
    // A picture that fills its square (a ground, a tile, a colour) would become a plain square.
    QTest::newRow("picture filling its square")
        << painted_icon([](QPainter& painter) {
             // The dark border reaches every edge, so the picture fills its square. Probe 8,8 lies
             // in the green fill, clear of the dark stroke at x 4 and 5.
             painter.fillRect(0, 0, 16, 16, QColor("#3c3c3c"));
             painter.fillRect(1, 1, 14, 14, QColor("#6fb34a"));
             painter.fillRect(4, 6, 2, 7, QColor("#2f6e1f"));
           })
        << QPoint(8, 8) << "#6fb34a";
    // Even a single colour filling its square keeps its red.
    QTest::newRow("plain colour filling its square") << red_square_icon() << QPoint(8, 8) << "#ff0000";
  }

  void auto_icon_color_keeps_pictures_that_carry_colour() {
    QFETCH(QIcon, icon);
    QFETCH(QPoint, probe);
    QFETCH(QString, expected);
    QlementineStyle style;
    Theme theme;
    theme.foregroundColor = QColor("#102030");
    style.setTheme(theme);

    QToolButton button;
    button.setStyle(&style);
    button.setAutoRaise(true);
    button.setIcon(icon);
    button.setIconSize(QSize(16, 16));
    button.resize(40, 40);
    QlementineStyle::setAutoIconColor(&button, AutoIconColor::ForegroundColor);
    const QImage image = button.grab().toImage();
    // The icon is taken as centred: in a 40 x 40 grab its corner is (40 - 16) / 2 = 12.
    const QPoint icon_corner((image.width() - 16) / 2, (image.height() - 16) / 2);
    QCOMPARE(QColor::fromRgba(image.pixel(icon_corner + probe)), QColor(expected));
  }

  void tool_bar_buttons_follow_their_tool_bar() {
    QlementineStyle style;
    Theme theme;
    theme.foregroundColor = QColor("#102030");
    style.setTheme(theme);
    // On its own, the style would leave icons red, so only the tool bar's setting can colour the
    // button.
    style.setAutoIconColor(AutoIconColor::None);
    QToolBar tool_bar;
    tool_bar.setStyle(&style);
    tool_bar.setIconSize(QSize(16, 16));
    // The setting goes on the tool bar, not on the button.
    QlementineStyle::setAutoIconColor(&tool_bar, AutoIconColor::ForegroundColor);
    QAction* action = tool_bar.addAction(red_glyph_icon(), "Red");
    auto* button = qobject_cast<QToolButton*>(tool_bar.widgetForAction(action));
    QVERIFY(button != nullptr);
    // The button has no setting of its own, yet it reports ForegroundColor taken from its tool
    // bar.
    button->setStyle(&style);
    QCOMPARE(style.autoIconColor(button), AutoIconColor::ForegroundColor);
    button->resize(40, 40);
    QCOMPARE(centre_pixel(*button), QColor("#102030"));
  }

  void tool_bar_chevron_takes_the_theme_colour() {
    // A tool bar of coloured pictures, too narrow for them: its chevron must not stay
    // the platform's dark glyph, which vanishes on a dark theme.
    QlementineStyle style;
    Theme theme;
    theme.foregroundColor = QColor("#00ff00");
    style.setTheme(theme);
    QToolBar tool_bar;
    tool_bar.setStyle(&style);
    tool_bar.setIconSize(QSize(16, 16));
    QlementineStyle::setAutoIconColor(&tool_bar, AutoIconColor::None);
    // Ten 16-pixel actions do not fit in an 80-pixel-wide bar, so the tool bar shows its extension
    // button.
    for (int i = 0; i < 10; ++i) {
      tool_bar.addAction(red_square_icon(), QString::number(i));
    }
    tool_bar.resize(80, 32);
    tool_bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool_bar));
    // qt_toolbar_ext_button is the object name Qt gives to a tool bar's extension button.
    auto* chevron = tool_bar.findChild<QToolButton*>("qt_toolbar_ext_button");
    QVERIFY(chevron != nullptr && chevron->isVisible());
    chevron->setStyle(&style);
    // The chevron is coloured even though its tool bar asks for None, while the action buttons
    // keep None.
    QCOMPARE(style.autoIconColor(chevron), AutoIconColor::ForegroundColor);
    QCOMPARE(style.autoIconColor(tool_bar.widgetForAction(tool_bar.actions().first())), AutoIconColor::None);
    const QImage image = chevron->grab().toImage();
    // Any strongly green pixel, from the #00ff00 foreground, shows that the chevron was tinted.
    // The loops stop at the first one found.
    bool tinted = false;
    for (int y = 0; y < image.height() && !tinted; ++y) {
      for (int x = 0; x < image.width() && !tinted; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        tinted = pixel.green() > 200 && pixel.red() < 60 && pixel.blue() < 60;
      }
    }
    QVERIFY(tinted);
  }

  void context_menus_follow_their_widget() {
    QlementineStyle style;
    style.setAutoIconColor(AutoIconColor::None);
    QLineEdit line_edit;
    QlementineStyle::setAutoIconColor(&line_edit, AutoIconColor::TextColor);
    // The test owns the menu. Its icon colour is read from the line edit that created it.
    std::unique_ptr<QMenu> menu(line_edit.createStandardContextMenu());
    QCOMPARE(style.autoIconColor(menu.get()), AutoIconColor::TextColor);
    // Other children do not inherit.
    QWidget child(&line_edit);
    QCOMPARE(style.autoIconColor(&child), AutoIconColor::None);
  }

  void icon_path_getter_gives_standard_actions_pictures() {
    QTemporaryDir dir;
    const QString undo_path = dir.filePath("undo.png");
    QPixmap picture(16, 16);
    picture.fill(Qt::green);
    QVERIFY(picture.save(undo_path));

    QlementineStyle style;
    QStringList asked;
    // The getter is called with icon theme names, and asked records each one. An empty path means
    // no picture for that name.
    style.setIconPathGetter([&](const QString& name) {
      asked << name;
      return name == "edit-undo" ? undo_path : QString();
    });
    // iconPath returns whatever the getter gives for the name.
    QCOMPARE(style.iconPath("edit-undo"), undo_path);
    QCOMPARE(style.iconPath("document-open"), QString());

    // A line edit's menu (actions known by their texts) and a text edit's (by their names).
    QLineEdit line_edit;
    std::unique_ptr<QMenu> line_menu(line_edit.createStandardContextMenu());
    line_menu->setStyle(&style);
    line_menu->ensurePolished();
    QPlainTextEdit text_edit;
    std::unique_ptr<QMenu> text_menu(text_edit.createStandardContextMenu());
    text_menu->setStyle(&style);
    text_menu->ensurePolished();

    for (QMenu* menu : {line_menu.get(), text_menu.get()}) {
      const QList<QAction*> actions = menu->actions();
      QVERIFY(!actions.isEmpty());
      // Undo is the first action in both standard menus, and its icon must be the green picture
      // saved at undo_path.
      const QAction* undo = actions.first();
      QVERIFY(!undo->icon().isNull());
      QCOMPARE(undo->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    }
    // Polishing asked for every standard edit action by name, whether or not a picture came back.
    for (const char* name : {"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste", "edit-delete",
                             "edit-select-all"}) {
      QVERIFY2(asked.contains(name), name);
    }

    // Actions added after the menu was polished get theirs too.
    auto* late = new QAction("Late", line_menu.get());
    // The getter is matched on the object name here; the action's text is just "Late".
    late->setObjectName("edit-undo");
    line_menu->addAction(late);
    QVERIFY(!late->icon().isNull());
  }

  void about_dialog_texts() {
    StyleKit::AboutDialog dialog;
    dialog.setApplicationName("Quest Editor");
    dialog.setApplicationVersion("2.0.1");
    dialog.setDescription("Edits quests.");
    // The address contains < and >, so escaped text can be told apart from interpreted markup.
    dialog.setWebsiteUrl("https://example.org/a?b=<c>");
    // The title is built from the application name.
    QCOMPARE(dialog.windowTitle(), QString("About Quest Editor"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      texts << label->text();
    }
    QVERIFY(texts.contains("Quest Editor"));
    QVERIFY(texts.contains("Version 2.0.1"));
    QVERIFY(texts.contains("Edits quests."));
    // The address is shown escaped, not interpreted as markup.
    QVERIFY(texts.join("\n").contains("b=&lt;c&gt;"));
    // The getter returns the address exactly as set, unescaped.
    QCOMPARE(dialog.websiteUrl(), QString("https://example.org/a?b=<c>"));
  }

  // Last: installs the style for the whole application.
  void application_palette_follows_the_theme() {
    // The platform palette is read before the style is installed, so it can be compared with
    // systemPalette afterwards.
    const QPalette platform = QGuiApplication::palette();
    // QApplication::setStyle takes ownership of the style, so the test never deletes it.
    auto* style = new QlementineStyle;
    Theme theme;
    theme.backgroundColorMain2 = QColor("#123456");
    theme.textFieldColor = QColor("#abcdef");
    style->setTheme(theme);
    // Installing the style replaces the application palette with one built from the theme: Window
    // from backgroundColorMain2 and Base from textFieldColor.
    QApplication::setStyle(style);
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#123456"));
    // What the platform gave stays known, whatever the theme.
    QCOMPARE(QlementineStyle::systemPalette().color(QPalette::Window), platform.color(QPalette::Window));

    QLineEdit line_edit;
    line_edit.ensurePolished();
    QCOMPARE(line_edit.palette().color(QPalette::Base), QColor("#abcdef"));

    theme.backgroundColorMain2 = QColor("#654321");
    theme.textFieldColor = QColor("#fedcba");
    // A later setTheme updates the application palette and also the line edit that was already
    // polished.
    style->setTheme(theme);
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#654321"));
    QCOMPARE(line_edit.palette().color(QPalette::Base), QColor("#fedcba"));
    QCOMPARE(QlementineStyle::systemPalette().color(QPalette::Window), platform.color(QPalette::Window));
  }
};

VELMORA_TEST_MAIN(TestQlementineStyle)
#include "test_qlementine_style.moc"
