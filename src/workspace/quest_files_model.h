#pragma once

#include <velmora/resource_type.h>

#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QAbstractFileIconProvider;
class QFileSystemModel;

namespace VelmoraEditor {

class Quest;

using ResourceType = Velmora::ResourceType;

/**
 * \brief The quest's data folder as a tree of five columns: file, description,
 * type, author and licence.
 *
 * Rows are the filtered, sorted rows of a file-system model, followed under
 * each folder by one extra row per declared element whose file is missing,
 * so that such elements stay visible. Extra rows exist only in this model:
 * their cells carry ids of their own, never handed to the base proxy.
 *
 * The description, author and licence cells write the resource list and save
 * it at once, without undo.
 */
class QuestFilesModel : public QSortFilterProxyModel {
  Q_OBJECT

public:
  QuestFilesModel(Quest& quest, QObject* parent = nullptr);
  ~QuestFilesModel() override;

  const Quest* get_quest() const;
  Quest* get_quest();

  QModelIndex get_quest_root_index() const;
  QString get_file_path(const QModelIndex& index) const;
  QModelIndex get_file_index(const QString& path) const;
  bool is_quest_data_index(const QModelIndex& index) const;
  int get_num_extra_paths(const QModelIndex& index) const;
  bool is_extra_path(const QModelIndex& index, QString& path) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  using QSortFilterProxyModel::parent;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  QModelIndex mapToSource(const QModelIndex& proxy_index) const override;
  QItemSelection mapSelectionToSource(const QItemSelection& proxy_selection) const override;

protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
  bool lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const override;

private slots:
  void resource_element_added(ResourceType resource_type, const QString& element_id, const QString& description);
  void resource_element_removed(ResourceType resource_type, const QString& element_id);
  void resource_element_renamed(ResourceType resource_type, const QString& old_id, const QString& new_id);
  void resource_element_description_changed(ResourceType resource_type, const QString& element_id,
                                            const QString& description);
  void source_model_rows_inserted(const QModelIndex& source_parent, int first, int last);
  void source_model_rows_about_to_be_removed(const QModelIndex& source_parent, int first, int last);
  void source_model_rows_removed();

private:
  static constexpr int num_columns = 5;

  /** What the internal id of an extra cell points to. */
  struct ExtraCell {
    QString path;
  };

  /** The extra rows of one folder, in row order. */
  struct ExtraPaths {
    std::vector<std::array<std::unique_ptr<ExtraCell>, num_columns>> row_cells;
    QStringList element_ids;
    QHash<QString, int> index_cache;  // Path to row among the extra rows.

    void rebuild_index_cache();
  };

  ExtraPaths* get_extra_paths(const QModelIndex& index) const;
  void compute_extra_paths(const QModelIndex& index) const;
  void append_extra_row(ExtraPaths& extra_paths, qsizetype position, const QString& path,
                        const QString& element_id) const;
  void retire_cells(std::array<std::unique_ptr<ExtraCell>, num_columns>& cells) const;
  void drop_extra_paths_under(const QString& folder_path);
  void insert_extra_path(const QModelIndex& parent, const QString& path);
  void remove_extra_path(const QModelIndex& parent, const QString& path);
  bool is_extra_cell(const QModelIndex& index) const;
  bool is_dir_on_filesystem(const QModelIndex& index) const;
  QModelIndex get_first_cell(const QModelIndex& index) const;
  int get_base_row_count(const QModelIndex& parent) const;

  QString get_quest_file_displayed_name(const QModelIndex& index) const;
  QString get_quest_file_displayed_type(const QModelIndex& index) const;
  QIcon get_quest_file_icon(const QModelIndex& index) const;
  QString get_quest_file_tooltip(const QModelIndex& index) const;
  QString get_description(const QString& path) const;
  QString get_sort_text(const QModelIndex& source_index) const;
  const QIcon& get_icon(const QString& name) const;

  QPointer<Quest> quest;
  std::unique_ptr<QAbstractFileIconProvider> file_type_provider;  // Outlives the source model.
  std::unique_ptr<QFileSystemModel> source_model;
  QString data_path;
  QPersistentModelIndex source_quest_root_index;
  mutable std::map<QString, std::unique_ptr<ExtraPaths>> extra_paths;
  mutable QSet<const void*> extra_cells;
  // Cells of rows taken out: kept until the model dies, so that an index
  // outliving its row still reads as an extra cell and never reaches the base proxy.
  mutable std::vector<std::unique_ptr<ExtraCell>> retired_cells;
  QStringList removed_folder_paths;
  mutable QSet<QString> folders_without_extra_paths;  // Outside every resource folder.
  // The declared ids of each type, read once for all the folders of a tree.
  mutable QHash<ResourceType, QStringList> element_ids_by_type;
  mutable QHash<QString, QIcon> icons;
};

}  // namespace VelmoraEditor
