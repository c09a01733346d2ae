#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;

namespace StyleKit {

/**
 * \brief A simple About box: the application's icon, name, version,
 * description, website and copyright.
 *
 * Name, version and icon start from the application's own; the other texts
 * start empty and their lines stay hidden until set.
 */
class AboutDialog : public QDialog {
  Q_OBJECT

public:
  explicit AboutDialog(QWidget* parent = nullptr);

  void setApplicationIcon(const QIcon& icon);
  void setApplicationName(const QString& name);
  void setApplicationVersion(const QString& version);
  void setDescription(const QString& description);
  void setWebsiteUrl(const QString& url);
  void setCopyright(const QString& copyright);

  QString applicationName() const;
  QString applicationVersion() const;
  QString description() const;
  QString websiteUrl() const;
  QString copyright() const;

private:
  void updateTexts();

  QLabel* icon_label = nullptr;
  QLabel* name_label = nullptr;
  QLabel* version_label = nullptr;
  QLabel* description_label = nullptr;
  QLabel* website_label = nullptr;
  QLabel* copyright_label = nullptr;
  QString name;
  QString version;
  QString website_url;
};

}  // namespace StyleKit
