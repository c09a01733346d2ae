// The editor as a new user first sees it: the sample quest with one tab of
// each kind of editor, and the dialogs they open, in light and dark mode.
// The pictures land in the screenshot folder to be looked at by eye; the
// checks hold what a look at them must never find again.
#include "support/screenshot_window.h"
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "editor_kit/editor.h"
#include "editor_kit/editor_style.h"
#include "scripts/find_text_dialog.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "shell/settings_dialog.h"
#include "sprite_editor/change_source_image_dialog.h"
#include "tileset_editor/pattern_picker_dialog.h"
#include "workspace/change_file_info_dialog.h"
#include "workspace/import_dialog.h"
#include "workspace/new_quest_dialog.h"
#include "workspace/new_resource_element_dialog.h"
#include "workspace/package_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace VelmoraEditor;
using TestSupport::contrast_to_corner;
using TestSupport::copy_sample_quest;
using TestSupport::ScreenshotWindow;
using TestSupport::screenshot_path;

namespace {

/** The sample quest's files, one of each kind of editor, with the name of their picture. */
const QList<QPair<QString, QString>>& tour_files() {
  static const QList<QPair<QString, QString>> files = {
    { "main.lua", "text" },
    { "maps/first_map.dat", "map" },
    { "tilesets/overworld.dat", "tileset" },
    { "sprites/hero.dat", "sprite" },
    { "languages/en/text/dialogs.dat", "dialogs" },
    { "languages/en/text/strings.dat", "strings" },
    { "quest.dat", "quest_properties" },
    { "shaders/scanlines.dat", "shader" },
    { "sprites/hero.png", "image" },
  };
  return files;
}

QString describe(const QWidget* widget, const QString& text) {
  return QString("%1 '%2' (%3 wide)").arg(widget->objectName(), text).arg(widget->width());
}

/**
 * The visible widgets under a window whose own text does not fit in them:
 * a combo box too narrow for its current item, a label, check box, radio
 * button or push button narrower than its text needs.
 */
QStringList clipped_texts(const QWidget& root) {
  QStringList clipped;
  for (const QComboBox* combo : root.findChildren<QComboBox*>()) {
    if (!combo->isVisibleTo(&root) || combo->isEditable() || combo->currentText().isEmpty()) {
      continue;
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
    if (!combo->itemIcon(combo->currentIndex()).isNull()) {
      needed += combo->iconSize().width() + 4;
    }
    if (field.width() < needed) {
      clipped << describe(combo, combo->currentText()) + QString(", needs %1 for its text").arg(needed);
    }
  }
  for (const QLabel* label : root.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&root) || label->wordWrap() || label->text().isEmpty() ||
        label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
      continue;
    }
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
    if (label->contentsRect().width() < needed) {
      clipped << describe(label, label->text());
    }
  }
  for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
    const bool text_button = qobject_cast<const QCheckBox*>(button) != nullptr ||
                             qobject_cast<const QRadioButton*>(button) != nullptr ||
                             qobject_cast<const QPushButton*>(button) != nullptr;
    if (!text_button || !button->isVisibleTo(&root) || button->text().isEmpty()) {
      continue;
    }
    if (button->width() < button->minimumSizeHint().width()) {
      clipped << describe(button, button->text()) + QString(", needs %1").arg(button->minimumSizeHint().width());
    }
  }
  return clipped;
}

/**
 * The visible, enabled icon buttons under a window whose icon hardly stands out from the button,
 * or that have no tooltip.
 */
QStringList icon_faults(const QWidget& root) {
  QStringList faults;
  for (QToolButton* button : root.findChildren<QToolButton*>()) {
    if (!button->isVisibleTo(&root) || !button->isEnabled() || button->icon().isNull()) {
      continue;
    }
    // A picture alone says what the button does only through its tooltip (a line edit's own
    // clear button and the tool bar chevron excepted: they are the platform's).
    const bool own_button = qobject_cast<const QLineEdit*>(button->parentWidget()) == nullptr &&
                            button->objectName() != "qt_toolbar_ext_button";
    if (own_button && button->toolTip().isEmpty()) {
      faults << QString("%1 without tooltip").arg(button->objectName());
    }
    const int contrast = contrast_to_corner(button->grab().toImage());
    if (contrast < 60) {
      faults << QString("%1 (%2)").arg(button->objectName().isEmpty() ? button->toolTip() : button->objectName())
                   .arg(contrast);
    }
  }
  return faults;
}

void settle(int milliseconds = 150) {
  QCoreApplication::processEvents();
  QTest::qWait(milliseconds);
}

}  // namespace

class TestEditorTourScreenshot : public QObject {
  Q_OBJECT

private slots:
  void every_tab_and_dialog_data();
  void every_tab_and_dialog();
};

void TestEditorTourScreenshot::every_tab_and_dialog_data() {
  QTest::addColumn<Mode>("mode");
  QTest::newRow("light") << Mode::LIGHT;
  QTest::newRow("dark") << Mode::DARK;
}

void TestEditorTourScreenshot::every_tab_and_dialog() {
  QFETCH(Mode, mode);
  EditorSettings().set_value(EditorSettings::theme, ScreenshotWindow::mode_name(mode));
  auto* style = new EditorStyle();
  QApplication::setStyle(style);
  style->set_mode(mode);

  const auto save = [mode](const QImage& image, const QString& name) {
    return image.save(screenshot_path(QString("tour_%1_%2.png").arg(name, ScreenshotWindow::mode_name(mode))));
  };

  QTemporaryDir dir;
  const QString root = copy_sample_quest(dir);
  MainWindow window;
  window.resize(1400, 860);
  QVERIFY(window.open_quest(root));
  Quest& quest = window.get_quest();
  for (const auto& file : tour_files()) {
    window.open_file(quest, quest.get_data_path() + "/" + file.first);
  }
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  settle(500);

  EditorTabs& tabs = window.get_editor_tabs();
  QCOMPARE(tabs.count(), tour_files().size());
  for (int i = 0; i < tabs.count(); ++i) {
    tabs.setCurrentIndex(i);
    settle();
    const QString name = tour_files().at(i).second;
    QVERIFY(save(window.grab().toImage(), name));
    QVERIFY(save(window.findChild<QToolBar*>("tool_bar")->grab().toImage(), name + "_tool_bar"));
    // Each tab has its title and picture, and draws its texts and icons whole and visible.
    QVERIFY2(!tabs.tabText(i).isEmpty() && !tabs.tabIcon(i).isNull(), qPrintable(name));
    const QStringList clipped = clipped_texts(*tabs.currentWidget());
    QVERIFY2(clipped.isEmpty(), qPrintable(name + ": " + clipped.join("; ")));
    const QStringList faults = icon_faults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(name + ": " + faults.join("; ")));
    for (QAction* action : window.findChild<QToolBar*>("tool_bar")->actions()) {
      if (!action->isSeparator() && action->isVisible() && qobject_cast<QWidgetAction*>(action) == nullptr) {
        QVERIFY2(!action->icon().isNull() && !action->toolTip().isEmpty(), qPrintable(action->objectName()));
      }
    }
  }

  // The second page of the tabs inside the map and tileset editors (the second and third tabs).
  for (const int tab : { 1, 2 }) {
    const QString name = tour_files().at(tab).second;
    tabs.setCurrentIndex(tab);
    QTabWidget* inner = tabs.currentWidget()->findChild<QTabWidget*>();
    QVERIFY(inner != nullptr);
    inner->setCurrentIndex(1);
    settle();
    const QStringList clipped = clipped_texts(*tabs.currentWidget()) + icon_faults(*tabs.currentWidget());
    QVERIFY2(clipped.isEmpty(), qPrintable(name + ": " + clipped.join("; ")));
    QVERIFY(save(window.grab().toImage(), name + "_page_2"));
  }

  // The menus, as they drop from the menu bar.
  for (QMenu* menu : window.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    settle();
    const QString name = menu->objectName().isEmpty() ? menu->title().remove('&') : menu->objectName();
    QVERIFY(save(menu->grab().toImage(), name));
    menu->hide();
  }

  // Dialogs.
  const auto shoot_dialog = [&](QDialog& dialog, const QString& name) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
      return false;
    }
    settle();
    const QStringList clipped = clipped_texts(dialog) + icon_faults(dialog);
    if (dialog.windowTitle().isEmpty() || !clipped.isEmpty()) {
      qWarning("%s: title '%s', %s", qPrintable(name), qPrintable(dialog.windowTitle()),
               qPrintable(clipped.join("; ")));
      return false;
    }
    const bool saved = save(dialog.grab().toImage(), name);
    dialog.hide();
    return saved;
  };

  SettingsDialog& settings = window.get_settings_dialog();
  QTabWidget* settings_tabs = settings.findChild<QTabWidget*>("tab_widget");
  for (int i = 0; i < settings_tabs->count(); ++i) {
    settings_tabs->setCurrentIndex(i);
    QVERIFY(shoot_dialog(settings, QString("settings_%1").arg(i)));
  }
  settings.reject();

  NewQuestDialog new_quest(dir.path(), &window);
  QVERIFY(shoot_dialog(new_quest, "new_quest"));
  FindTextDialog find(&window);
  QVERIFY(shoot_dialog(find, "find_text"));
  PackageDialog package(quest, &window);
  QVERIFY(shoot_dialog(package, "package"));
  ImportDialog import(quest, &window);
  QVERIFY(shoot_dialog(import, "import"));
  NewResourceElementDialog new_map(ResourceType::MAP, &window);
  QVERIFY(shoot_dialog(new_map, "new_map"));
  ChangeFileInfoDialog file_info(&window);
  QVERIFY(shoot_dialog(file_info, "file_info"));
  ChangeSourceImageDialog source_image(quest, "hero.png", &window);
  QVERIFY(shoot_dialog(source_image, "source_image"));
  PatternPickerDialog pattern_picker(*quest.get_tileset("overworld"), &window);
  QVERIFY(shoot_dialog(pattern_picker, "pattern_picker"));

  // The about box runs its own loop: shot from inside it.
  bool about_shot = false;
  QTimer::singleShot(0, &window, [&]() {
    auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (about != nullptr) {
      about_shot = shoot_dialog(*about, "about");
      about->reject();
    }
  });
  window.findChild<QAction*>("action_about")->trigger();
  QVERIFY(about_shot);
}

VELMORA_TEST_MAIN(TestEditorTourScreenshot)
#include "test_editor_tour_screenshot.moc"
