#include "stylekit/about_dialog.h"
#include "stylekit/qlementine_style.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace StyleKit {

AboutDialog::AboutDialog(QWidget* parent) :
    QDialog(parent),
    icon_label(new QLabel(this)),
    name_label(new QLabel(this)),
    version_label(new QLabel(this)),
    description_label(new QLabel(this)),
    website_label(new QLabel(this)),
    copyright_label(new QLabel(this)),
    name(QApplication::applicationDisplayName()),
    version(QApplication::applicationVersion()) {
  auto* layout = new QVBoxLayout(this);
  // With a fixed size constraint the dialog takes its layout's size hint, so showing or hiding a
  // line resizes it and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  for (QLabel* label :
       {icon_label, name_label, version_label, description_label, website_label, copyright_label}) {
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
  }
  description_label->setWordWrap(true);
  // Gives the word-wrapped description a width of at least 320 pixels to break its lines at.
  description_label->setMinimumWidth(320);
  website_label->setOpenExternalLinks(true);
  // Rich text makes the anchor built in setWebsiteUrl() show as a link, and with external links
  // enabled a click opens it with the desktop's handler.
  website_label->setTextFormat(Qt::RichText);
  copyright_label->setWordWrap(true);
  version_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addSpacing(8);
  layout->addWidget(buttons);

  // Heading fonts follow the theme when the kit styles the dialog.
  if (const auto* kit_style = qobject_cast<const QlementineStyle*>(style())) {
    name_label->setFont(kit_style->theme().fontH3);
    copyright_label->setFont(kit_style->theme().fontSmall);
  } else {
    QFont font = name_label->font();
    // Without the kit's theme the name is made 1.6 times the label font and bold: a 10 pt font
    // becomes 16 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    name_label->setFont(font);
  }

  // Only the icon, name and version can appear at first; the other lines stay hidden until a
  // setter gives them text.
  setApplicationIcon(QApplication::windowIcon());
  description_label->hide();
  website_label->hide();
  copyright_label->hide();
  updateTexts();
}

void AboutDialog::setApplicationIcon(const QIcon& icon) {
  // The icon is drawn at 64×64 and its line is hidden when the icon is null.
  icon_label->setPixmap(icon.pixmap(QSize(64, 64)));
  icon_label->setVisible(!icon.isNull());
}

void AboutDialog::setApplicationName(const QString& name) {
  this->name = name;
  updateTexts();
}

void AboutDialog::setApplicationVersion(const QString& version) {
  this->version = version;
  updateTexts();
}

void AboutDialog::setDescription(const QString& description) {
  description_label->setText(description);
  description_label->setVisible(!description.isEmpty());
}

void AboutDialog::setWebsiteUrl(const QString& url) {
  website_url = url;
  // The escaped URL fills both %1 places, as the link target and as its visible text ("a&b"
  // becomes "a&amp;b"), while website_url keeps the text as given.
  website_label->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
  website_label->setVisible(!url.isEmpty());
}

void AboutDialog::setCopyright(const QString& copyright) {
  copyright_label->setText(copyright);
  copyright_label->setVisible(!copyright.isEmpty());
}

QString AboutDialog::applicationName() const {
  return name;
}

QString AboutDialog::applicationVersion() const {
  return version;
}

QString AboutDialog::description() const {
  return description_label->text();
}

QString AboutDialog::websiteUrl() const {
  return website_url;
}

QString AboutDialog::copyright() const {
  return copyright_label->text();
}

void AboutDialog::updateTexts() {
  setWindowTitle(tr("About %1").arg(name));
  name_label->setText(name);
  // An empty version clears and hides the line; "1.2" shows as "Version 1.2".
  version_label->setText(version.isEmpty() ? QString() : tr("Version %1").arg(version));
  version_label->setVisible(!version.isEmpty());
}

}  // namespace StyleKit
