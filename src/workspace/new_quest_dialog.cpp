/*
 * Runs a three-page wizard on a stacked widget (title, quest folder, initial contents) and
 * collects the answers in a NewQuestConfig. Next and Back first copy the current page's fields
 * into the config with update_config, then change page. Entering a page refills its fields from
 * the config, resets the buttons and recomputes whether Next is enabled. The folder page checks
 * its path on every edit and shows an error row that blocks Next. On the last page the Next button
 * reads OK and accepts the dialog.
 */
#include "workspace/new_quest_dialog.h"
#include "core/file_tools.h"
#include "editor_kit/editor_style.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/widget_tools.h"
#include "ui_new_quest_dialog.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace VelmoraEditor {

namespace {

/**
 * \brief Paints the background of the wizard's bottom bar, under its buttons.
 */
class BottomWidgetPainter : public QObject {
public:
  using QObject::QObject;

  // Fills the widget's rect and returns false, so the widget still paints its own content on top.
  // Events that are not paint events, and objects that are not widgets, pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
      return false;
    }
    QWidget* widget = static_cast<QWidget*>(watched);
    QColor color;
    if (const auto* editor_style = qobject_cast<const EditorStyle*>(widget->style())) {
      color = editor_style->theme().backgroundColorMain3;
    } else {
      color = widget->palette().color(QPalette::Base);
    }
    QPainter painter(widget);
    painter.fillRect(widget->rect(), color);
    return false;
  }
};

}  // namespace

NewQuestDialog::NewQuestDialog(const QString& initial_directory, QWidget* parent) :
    QDialog(parent), ui(std::make_unique<Ui::NewQuestDialog>()), initial_directory(initial_directory) {
  ui->setupUi(this);
  // This is set before the currentChanged connection below, so page_entered does not run for the
  // first page.
  ui->stacked_widget->setCurrentIndex(TITLE_PAGE);
  ui->error_icon_label->setPixmap(QIcon(":/images/icon_error.svg").pixmap(16, 16));

  setWindowModality(Qt::ApplicationModal);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                 ~(Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowFullscreenButtonHint));

  for (QWidget* widget : std::initializer_list<QWidget*>{
           ui->cancel_button, ui->back_button, ui->next_button, ui->quest_title_field, ui->quest_path_field,
           ui->community_resources_radio, ui->empty_quest_radio, ui->browse_button}) {
    WidgetTools::set_auto_icon_color(widget);
  }

  // The filter is parented to the bottom widget, so Qt deletes it along with that widget.
  ui->bottom_widget->installEventFilter(new BottomWidgetPainter(ui->bottom_widget));

  if (const auto* editor_style = qobject_cast<const EditorStyle*>(style())) {
    const StyleKit::Theme& theme = editor_style->theme();
    for (QLabel* label : {ui->title_page_title_label, ui->directory_page_title_label,
                          ui->contents_page_title_label}) {
      label->setFont(theme.fontH4);
    }
    ui->community_resources_radio->setFont(theme.fontH5);
    ui->empty_quest_radio->setFont(theme.fontH5);
  }

  ui->community_resources_description_label->setContentsMargins(24, 0, 0, 0);
  ui->empty_quest_description_label->setContentsMargins(24, 0, 0, 0);

  // All three buttons get the widest size hint, so they keep one width when Next turns into OK.
  const int button_width = std::max({ui->back_button->sizeHint().width(), ui->next_button->sizeHint().width(),
                                     ui->cancel_button->sizeHint().width()});
  ui->back_button->setMinimumWidth(button_width);
  ui->next_button->setMinimumWidth(button_width);
  ui->cancel_button->setMinimumWidth(button_width);

  ui->bottom_widget->setFixedHeight(ui->bottom_widget->sizeHint().height());
  update_page_buttons();
  // The size is frozen once, after the buttons are set up for the first page.
  setFixedSize(sizeHint());

  connect(ui->quest_title_field, &QLineEdit::textChanged, this, &NewQuestDialog::on_quest_title_changed);
  connect(ui->quest_path_field, &QLineEdit::textChanged, this, &NewQuestDialog::on_quest_path_changed);
  connect(ui->browse_button, &QPushButton::clicked, this, &NewQuestDialog::on_browse_button_clicked);
  connect(ui->community_resources_radio, &QRadioButton::toggled, this, &NewQuestDialog::on_contents_mode_changed);
  connect(ui->empty_quest_radio, &QRadioButton::toggled, this, &NewQuestDialog::on_contents_mode_changed);
  connect(ui->next_button, &QPushButton::clicked, this, &NewQuestDialog::next_step);
  connect(ui->back_button, &QPushButton::clicked, this, &NewQuestDialog::back_step);
  connect(ui->cancel_button, &QPushButton::clicked, this, &NewQuestDialog::reject);
  connect(ui->stacked_widget, &QStackedWidget::currentChanged, this, &NewQuestDialog::page_entered);
}

NewQuestDialog::~NewQuestDialog() = default;

const NewQuestBuilder::NewQuestConfig& NewQuestDialog::get_new_quest_config() const {
  return config;
}

// Back is hidden on the first page. Next is always disabled here; page_entered follows with
// update_next_button to enable it again when the page is complete.
void NewQuestDialog::update_page_buttons() {
  const int page = ui->stacked_widget->currentIndex();
  const bool has_previous = page != TITLE_PAGE;
  ui->back_button->setEnabled(has_previous);
  ui->back_button->setVisible(has_previous);

  if (page == ui->stacked_widget->count() - 1) {
    ui->next_button->setText(tr("OK"));
    ui->next_button->setIcon(QIcon(":/images/icon_valid.svg"));
  } else {
    ui->next_button->setText(tr("Next"));
    ui->next_button->setIcon(QIcon(":/images/icon_next.svg"));
  }
  ui->next_button->setEnabled(false);
}

void NewQuestDialog::update_next_button() {
  ui->next_button->setEnabled(next_button_enabled(ui->stacked_widget->currentIndex()));
}

// Next needs a non-empty title on the first page, a hidden error row on the folder page and a
// checked radio on the last page. Any other index disables it.
bool NewQuestDialog::next_button_enabled(int page) const {
  switch (page) {
    case TITLE_PAGE:
      return !ui->quest_title_field->text().isEmpty();
    case DIRECTORY_PAGE:
      return ui->error_widget->isHidden();
    case CONTENTS_PAGE:
      return ui->community_resources_radio->isChecked() || ui->empty_quest_radio->isChecked();
    default:
      return false;
  }
}

// Contents mode is stored as 0 for community resources and 1 for an empty quest. Because saving
// the title page clears quest_path, going back to the title and forward again replaces a typed
// folder with one derived from the current title.
void NewQuestDialog::update_config(int page) {
  switch (page) {
    case TITLE_PAGE:
      config.title = ui->quest_title_field->text();
      // A new title proposes a new folder.
      config.quest_path.clear();
      break;
    case DIRECTORY_PAGE:
      config.quest_path = ui->quest_path_field->text();
      break;
    case CONTENTS_PAGE:
      config.contents_mode = ui->community_resources_radio->isChecked() ? 0 : 1;
      break;
    default:
      break;
  }
}

// With no stored path, the folder page proposes the entry under initial_directory named by
// FileTools::to_file_name of the title. Any contents mode other than 1 checks the community
// resources radio.
void NewQuestDialog::initialize_from_config(int page) {
  switch (page) {
    case TITLE_PAGE:
      ui->quest_title_field->setText(config.title);
      break;
    case DIRECTORY_PAGE:
      if (!config.quest_path.isEmpty()) {
        ui->quest_path_field->setText(config.quest_path);
      } else {
        ui->quest_path_field->setText(QDir(initial_directory).absoluteFilePath(FileTools::to_file_name(config.title)));
      }
      // The check runs even when the text is the same as before.
      on_quest_path_changed();
      break;
    case CONTENTS_PAGE: {
      ui->community_resources_radio->setFocusPolicy(Qt::StrongFocus);
      ui->empty_quest_radio->setFocusPolicy(Qt::StrongFocus);
      QRadioButton* checked_radio =
          config.contents_mode == 1 ? ui->empty_quest_radio : ui->community_resources_radio;
      checked_radio->setChecked(true);
      checked_radio->setFocus();
      break;
    }
    default:
      break;
  }
}

// Returns true without asking when the folder is missing or has no entries besides "." and "..".
// Otherwise the wizard goes on only if the user presses OK in the warning box.
bool NewQuestDialog::confirm_non_empty_dir() {
  const QDir dir(ui->quest_path_field->text());
  if (!dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    return true;
  }

  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Warning;
  request.title = tr("Directory not empty");
  request.text = tr("The quest directory is not empty, are you sure you wish to continue?");
  request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
  return GuiTools::show_message_box(request) == QMessageBox::Ok;
}

void NewQuestDialog::on_quest_title_changed() {
  update_next_button();
}

// The check code indexes the table from 1, so code 3 shows "A quest already exists in this
// directory." Any non-zero code shows the error row and so disables Next. A non-zero code outside
// 1 to 6 shows the row with an empty message.
void NewQuestDialog::on_quest_path_changed() {
  static const char* const messages[] = {
      QT_TRANSLATE_NOOP("NewQuestDialog", "The parent directory does not exist."),
      QT_TRANSLATE_NOOP("NewQuestDialog", "This path is not a directory."),
      QT_TRANSLATE_NOOP("NewQuestDialog", "A quest already exists in this directory."),
      QT_TRANSLATE_NOOP("NewQuestDialog", "The path must be absolute."),
      QT_TRANSLATE_NOOP("NewQuestDialog", "The path is empty."),
      QT_TRANSLATE_NOOP("NewQuestDialog", "The path contains invalid chars."),
  };
  const int code = FileTools::check_new_quest_path(ui->quest_path_field->text());
  if (code >= 1 && code <= 6) {
    ui->error_label->setText(QApplication::translate("NewQuestDialog", messages[code - 1]));
  } else {
    ui->error_label->clear();
  }
  ui->error_widget->setVisible(code != 0);
  update_next_button();
}

// Cancelling the chooser returns an empty path and leaves the field alone. A chosen path sets the
// text, which triggers the path check through textChanged.
void NewQuestDialog::on_browse_button_clicked() {
  const QString current = ui->quest_path_field->text();
  const QString path = GuiTools::get_existing_directory(this, tr("Select quest directory"),
                                                        current.isEmpty() ? initial_directory : current);
  if (!path.isEmpty()) {
    ui->quest_path_field->setText(path);
  }
}

void NewQuestDialog::on_contents_mode_changed() {
  update_next_button();
}

// The folder confirmation comes before update_config, so declining leaves both the page and the
// stored path unchanged.
void NewQuestDialog::next_step() {
  const int page = ui->stacked_widget->currentIndex();
  if (page == DIRECTORY_PAGE && !confirm_non_empty_dir()) {
    return;
  }
  update_config(page);
  if (page < ui->stacked_widget->count() - 1) {
    ui->stacked_widget->setCurrentIndex(page + 1);
  } else {
    accept();
  }
}

// The current page is saved before going back, so its answers reappear when it is entered again.
void NewQuestDialog::back_step() {
  const int page = ui->stacked_widget->currentIndex();
  update_config(page);
  if (page > 0) {
    ui->stacked_widget->setCurrentIndex(page - 1);
  }
}

// Fields are filled before the buttons are reset, so the final update_next_button sees the
// restored values.
void NewQuestDialog::page_entered(int page) {
  initialize_from_config(page);
  update_page_buttons();
  update_next_button();
}

}  // namespace VelmoraEditor
