/*
 * Draws a small gem image into a temporary folder, builds one window that holds the editor's form
 * widgets, tool buttons, an image editor on that gem, an embedded rename dialog and an embedded
 * about box, and shows it under the editor style. The test switches the style to light mode and
 * then to dark mode, grabs the window after each switch, and saves both shots as PNG files. The
 * folder comes from an environment variable, or is the temporary folder when that is unset. It
 * then checks one corner pixel of each shot: bright in light mode, dark in dark mode.
 */
#include "support/test_support.h"

#include "core/grid_style.h"
#include "core/quest.h"
#include "editor_kit/color_chooser.h"
#include "editor_kit/editor_style.h"
#include "editor_kit/enum_selector.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "editor_kit/pair_spin_box.h"
#include "editor_kit/plain_text_edit.h"
#include "shell/image_editor.h"

#include <stylekit/about_dialog.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

using namespace VelmoraEditor;

namespace {

/** A small gem with transparent surroundings, drawn pixel by pixel like a sprite. */
QString write_sprite(const QTemporaryDir& dir) {
  // ARGB with a transparent fill, so every pixel outside the gem stays fully transparent in the
  // saved PNG.
  QImage image(24, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QColor outline("#2b1d4f");
  const QColor dark("#6a3fd8");
  const QColor light("#a98bff");
  const QColor shine("#f2edff");
  // Rows 2 to 21 are drawn; each row spans half_width pixels on either side of column 12.
  for (int y = 2; y < 22; ++y) {
    // Rows widen down to row 8 and then narrow to the bottom. Worked: y = 2 gives 0 * 10 / 6 + 1 =
    // 1; y = 7 gives 50 / 6 + 1 = 9; y = 8 gives 13 * 10 / 13 + 1 = 11, the widest row, covering x
    // 1 to 22; y = 21 gives 1 again. Integer division truncates each step.
    const int half_width = y < 8 ? (y - 2) * 10 / 6 + 1 : (21 - y) * 10 / 13 + 1;
    for (int x = 12 - half_width; x < 12 + half_width; ++x) {
      // The first and last pixel of each row form the sides, and rows 2 and 21 are outline across
      // their whole width, closing the top and the bottom.
      const bool edge = x == 12 - half_width || x == 12 + half_width - 1 || y == 2 || y == 21;
      // Inside the outline, the left half (x below 12) takes the lighter colour and the right half
      // the darker one.
      image.setPixelColor(x, y, edge ? outline : (x < 12 ? light : dark));
    }
  }
  // Three highlight pixels in the light half; they lie inside the body, since rows 6 and 7 have
  // half_width 7 and 9 and so start at x 5 and x 3.
  image.setPixelColor(9, 6, shine);
  image.setPixelColor(10, 6, shine);
  image.setPixelColor(9, 7, shine);
  // The returned path feeds both the image editor and the about box icon.
  const QString path = dir.filePath("gem.png");
  image.save(path);
  return path;
}

/** Every widget of the shell base in one small window. */
class ShowcaseWindow : public QWidget {
public:
  // Three columns side by side: the form on the left, the tools with the image editor and rename
  // box in the middle, the about box on the right; the middle column takes the stretch.
  ShowcaseWindow(Quest& quest, const QString& image_path) {
    setWindowTitle("Shell widgets");
    auto* layout = new QHBoxLayout(this);

    auto* fields_box = new QGroupBox("Grid and fields");
    auto* form = new QFormLayout(fields_box);
    auto* grid_style = new EnumSelector<GridStyle>();
    grid_style->set_selected_value(GridStyle::DASHED);
    form->addRow("Grid style:", grid_style);
    auto* grid_size = new PairSpinBox();
    grid_size->config("x", 8, 99999, 8);
    grid_size->set_size(QSize(16, 16));
    form->addRow("Grid size:", grid_size);
    auto* grid_color = new ColorChooser();
    grid_color->set_color(QColor("#3d7bd9"));
    form->addRow("Grid colour:", grid_color);
    auto* name = new QLineEdit("hero_sprite");
    form->addRow("Name:", name);
    auto* warning = new QLineEdit("print((");
    warning->setProperty("status", 3);
    form->addRow("Warning:", warning);
    auto* error = new QLineEdit("bad/name?.png");
    error->setProperty("status", 4);
    form->addRow("Error:", error);
    auto* script = new QComboBox();
    // Editable, so the combo box shows a line edit holding the text, as a field the user can type
    // into.
    script->setEditable(true);
    script->addItem("maps/first_map");
    form->addRow("Map:", script);
    auto* description = new PlainTextEdit();
    description->setPlainText("A hero who collects gems.\nDrawn in 24 x 24 pixels.");
    description->setFixedHeight(70);
    form->addRow("Description:", description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel);
    // Apply is made the default button, the one Return presses.
    buttons->button(QDialogButtonBox::Apply)->setDefault(true);
    form->addRow(buttons);

    auto* right = new QVBoxLayout();
    auto* tools = new QHBoxLayout();
    // Icons are loaded from the resource system by path; a path that does not resolve gives an
    // empty icon, not an error.
    for (const char* icon :
         {":/images/icon_undo.svg", ":/images/icon_redo.svg", ":/images/icon_cut.svg",
          ":/images/icon_copy.svg", ":/images/icon_paste.svg", ":/images/icon_delete.svg"}) {
      auto* button = new QToolButton();
      button->setIcon(QIcon(icon));
      button->setAutoRaise(true);
      // The icons take the button's foreground colour, so they change with the light and dark
      // modes.
      StyleKit::QlementineStyle::setAutoIconColor(button, StyleKit::AutoIconColor::ForegroundColor);
      tools->addWidget(button);
    }
    tools->addStretch();
    right->addLayout(tools);

    // The image editor opens the sprite file written above within the test's quest; zoom 4
    // enlarges the 24 x 24 gem so its pixels are visible.
    auto* image_editor = new ImageEditor(quest, image_path);
    image_editor->get_view_settings().set_zoom(4.0);
    image_editor->setMinimumSize(220, 150);
    right->addWidget(image_editor, 1);

    auto* rename_box = new QGroupBox("Rename file");
    auto* rename_layout = new QVBoxLayout(rename_box);
    auto* dialog = new InputDialogWithCheckBox("Rename file", "New name for file 'gem.png':",
                                               "Update existing sprites using this image", "items/gem.png");
    // Qt::Widget turns the dialog into an ordinary child widget, drawn inside the group box rather
    // than as a window of its own.
    dialog->setWindowFlags(Qt::Widget);
    rename_layout->addWidget(dialog);
    right->addWidget(rename_box);

    auto* about_box = new QGroupBox("About");
    auto* about_layout = new QVBoxLayout(about_box);
    auto* about = new StyleKit::AboutDialog();
    // Same as for the rename dialog: embedded as a plain child widget.
    about->setWindowFlags(Qt::Widget);
    // The gem is scaled from 24 to 64 pixels to serve as the application icon.
    about->setApplicationIcon(QIcon(QPixmap(image_path).scaled(64, 64)));
    about->setApplicationName("Velmora Quest Editor");
    about->setApplicationVersion("2.0.1");
    about->setDescription("Creates and edits quests for the Velmora 2D action-RPG engine.");
    about->setWebsiteUrl("https://velmora.example.org");
    about->setCopyright("Copyright 2024 Velmora Labs");
    about_layout->addWidget(about);
    about_layout->addStretch();

    layout->addWidget(fields_box);
    layout->addLayout(right, 1);
    layout->addWidget(about_box);
    // A fixed size, so every run grabs shots of the same dimensions.
    resize(1120, 420);
  }
};

}  // namespace

// The window is built once and grabbed in both modes, so the two shots differ only by the mode.
class TestShellScreenshot : public QObject {
  Q_OBJECT

private slots:

  void light_and_dark() {
    // mkpath creates the folder together with any missing parents.
    const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QDir::tempPath());
    QVERIFY(QDir().mkpath(folder));
    QTemporaryDir dir;
    Quest quest;

    // setStyle hands the style to the application, which owns it from then on; the pointer is kept
    // only to switch modes.
    auto* style = new EditorStyle();
    QApplication::setStyle(style);
    // The temporary folder outlives the window, so the image path stays valid while the window
    // shows it.
    ShowcaseWindow window(quest, write_sprite(dir));
    window.show();
    // A grab taken before the window is exposed could return an empty or half-drawn image.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QMap<Mode, QImage> shots;
    for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
      // Mode changes reach the widgets through events; processing them and waiting 50 ms lets the
      // repaint happen before the grab.
      style->set_mode(mode);
      QCoreApplication::processEvents();
      QTest::qWait(50);
      const QImage shot = window.grab().toImage();
      // Each mode has its own file name, so the second save never overwrites the first.
      const QString path = folder + (mode == Mode::LIGHT ? "/shell_base_light.png" : "/shell_base_dark.png");
      // The path is printed when a save fails, for example when the folder is not writable.
      QVERIFY2(shot.save(path), qPrintable(path));
      shots[mode] = shot;
    }

    // The window background follows the mode.
    const QColor light_window = shots[Mode::LIGHT].pixelColor(2, 2);
    // Pixel (2, 2) lies near the top-left corner, within the layout's margin, where only the
    // window background is drawn.
    const QColor dark_window = shots[Mode::DARK].pixelColor(2, 2);
    // Lightness runs from 0 to 255: above 200 counts as light, below 60 as dark.
    QVERIFY2(light_window.lightness() > 200, qPrintable(light_window.name()));
    QVERIFY2(dark_window.lightness() < 60, qPrintable(dark_window.name()));
  }
};

VELMORA_TEST_MAIN(TestShellScreenshot)
#include "test_shell_screenshot.moc"
