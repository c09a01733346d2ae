/*
 * A sort/filter proxy over a file-system model that shows a quest's files in five columns: name,
 * resource description, type, author and licence. The filter keeps only the data folder and file
 * kinds the quest knows, and sorting puts folders first and compares texts in natural order.
 * Beyond the proxy's own rows, each folder can get "extra" rows for elements declared in the quest
 * database whose files are missing. Those rows are ExtraCell objects held in per-folder ExtraPaths
 * records, recognised by their internal pointer through extra_cells; index, parent, rowCount,
 * hasChildren and data all add them after the proxy's rows. Records are computed lazily and then
 * kept up to date by the database's element signals and the file-system model's row signals. Edits
 * of the description, author and licence columns are saved to the database at once.
 */
#include "workspace/quest_files_model.h"
#include "core/editor_exception.h"
#include "core/natural_sort.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"

#include <QFileInfo>
#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QItemSelection>

#include <algorithm>

namespace VelmoraEditor {

namespace {

/** The folder part of a path ("/a/b" for "/a/b/c"); empty when it has none. */
QString parent_folder(const QString& path) {
  // Examples: "/a/b/c" gives "/a/b", "/a" gives "/", while "/" and "abc" give an empty string.
  const qsizetype slash = path.lastIndexOf('/');
  if (slash <= 0) {
    return slash == 0 && path.size() > 1 ? QStringLiteral("/") : QString();
  }
  return path.left(slash);
}

// An empty path is refused without asking the disk.
bool folder_exists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

/**
 * \brief Types of files for the file-system model, without icons.
 *
 * This model draws its own icons and type texts: the file system's would cost
 * a theme look-up and a file-type guess per file, for nothing. Its type column
 * still sorts files by their extension.
 */
class FileTypeProvider : public QAbstractFileIconProvider {
public:
  QIcon icon(IconType /* type */) const override { return QIcon(); }
  QIcon icon(const QFileInfo& /* info */) const override { return QIcon(); }

  // Example: "map.dat" gives "dat File", a name without a suffix gives "File".
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) {
      return QuestFilesModel::tr("Folder");
    }
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QuestFilesModel::tr("File") : QuestFilesModel::tr("%1 File").arg(suffix);
  }
};

/**
 * \brief The file system with one more, empty column, where the proxy keeps
 * the licence.
 *
 * Every cell of a row then has a source cell, so that the proxy keeps whole
 * rows selected when the file system reorders them (which it does after
 * each change on disk), and sorts by the licence like by any column.
 */
class FileSystemModel : public QFileSystemModel {
public:
  // The file system's own columns are 0 to 3, so the extra column makes five; cells outside column
  // 0 get no children.
  static constexpr int license_column = 4;

  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.column() > 0 ? 0 : license_column + 1;
  }

  // Empty here: the proxy's data() fills this column from the database.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.column() == license_column) {
      return QVariant();
    }
    return QFileSystemModel::data(index, role);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (section == license_column) {
      return QVariant();
    }
    return QFileSystemModel::headerData(section, orientation, role);
  }

  /**
   * The proxy sorts; sorting here too would reorder the whole tree after
   * each folder read, and make the proxy map every row again.
   */
  void sort(int /* column */, Qt::SortOrder /* order */) override {}
};

}  // namespace

// Maps each extra row's path to its position in row_cells; it must be rebuilt after every
// insertion or removal because the positions after it shift.
void QuestFilesModel::ExtraPaths::rebuild_index_cache() {
  index_cache.clear();
  for (size_t row = 0; row < row_cells.size(); ++row) {
    index_cache.insert(row_cells[row][0]->path, static_cast<int>(row));
  }
}

// The source watches only the data folder. The quest root index is computed once, for
// filterAcceptsRow to recognise the root's direct children.
QuestFilesModel::QuestFilesModel(Quest& quest, QObject* parent) :
  QSortFilterProxyModel(parent),
  quest(&quest),
  file_type_provider(std::make_unique<FileTypeProvider>()),
  source_model(std::make_unique<FileSystemModel>()),
  data_path(quest.get_data_path()) {

  // The file system model does not take ownership of the provider; this model keeps it in its own
  // member.
  source_model->setIconProvider(file_type_provider.get());
  // Not read-only, so names can be changed through the source model.
  source_model->setReadOnly(false);
  source_model->setRootPath(data_path);
  source_quest_root_index = source_model->index(quest.get_root_path());
  setSourceModel(source_model.get());

  // After the proxy's own connections to the source, made by setSourceModel().
  QuestDatabase& database = quest.get_database();
  connect(&database, &QuestDatabase::element_added, this, &QuestFilesModel::resource_element_added);
  connect(&database, &QuestDatabase::element_removed, this, &QuestFilesModel::resource_element_removed);
  connect(&database, &QuestDatabase::element_renamed, this, &QuestFilesModel::resource_element_renamed);
  connect(&database, &QuestDatabase::element_description_changed, this,
          &QuestFilesModel::resource_element_description_changed);
  // These three keep the extra rows in step with files appearing and disappearing on disk.
  connect(source_model.get(), &QFileSystemModel::rowsInserted, this, &QuestFilesModel::source_model_rows_inserted);
  connect(source_model.get(), &QFileSystemModel::rowsAboutToBeRemoved, this,
          &QuestFilesModel::source_model_rows_about_to_be_removed);
  connect(source_model.get(), &QFileSystemModel::rowsRemoved, this, &QuestFilesModel::source_model_rows_removed);
}

QuestFilesModel::~QuestFilesModel() {
  // The proxy must let go of the source before the source dies.
  setSourceModel(nullptr);
}

// quest can be null, which the other methods check before using it.
const Quest* QuestFilesModel::get_quest() const {
  return quest.data();
}

Quest* QuestFilesModel::get_quest() {
  return quest.data();
}

QModelIndex QuestFilesModel::get_quest_root_index() const {
  if (quest.isNull()) {
    return QModelIndex();
  }
  // Computed again each time, since the proxy's indexes change with every filter or sort.
  return mapFromSource(source_model->index(quest->get_root_path()));
}

QString QuestFilesModel::get_file_path(const QModelIndex& index) const {
  if (!index.isValid()) {
    return QString();
  }
  if (is_extra_cell(index)) {
    // An extra cell carries its own path, since it has no source cell.
    return static_cast<const ExtraCell*>(index.internalPointer())->path;
  }
  return source_model->filePath(mapToSource(get_first_cell(index)));
}

// The source model is tried first. A missing element's path then falls back to the extra rows of
// its parent folder, found by a recursive call.
QModelIndex QuestFilesModel::get_file_index(const QString& path) const {
  if (path.isEmpty()) {
    return QModelIndex();
  }
  const QModelIndex source_index = source_model->index(path, 0);
  if (source_index.isValid()) {
    const QModelIndex index = mapFromSource(source_index);
    if (index.isValid()) {
      return index;
    }
  }

  const QString folder_path = parent_folder(path);
  if (!folder_exists(folder_path)) {
    return QModelIndex();
  }
  const QModelIndex folder_index = get_file_index(folder_path);
  if (!folder_index.isValid()) {
    return QModelIndex();
  }
  const ExtraPaths* folder_extra_paths = get_extra_paths(folder_index);
  if (folder_extra_paths == nullptr) {
    return QModelIndex();
  }
  const auto it = folder_extra_paths->index_cache.constFind(path);
  if (it == folder_extra_paths->index_cache.constEnd()) {
    return QModelIndex();
  }
  // Example: for "/q/data/maps/cave.dat" missing, the folder "/q/data/maps" has 5 proxy rows and
  // the cache gives 2, so the row is 7.
  return index(get_base_row_count(folder_index) + it.value(), 0, folder_index);
}

bool QuestFilesModel::is_quest_data_index(const QModelIndex& index) const {
  return !quest.isNull() && index.isValid() && get_file_path(index) == quest->get_data_path();
}

int QuestFilesModel::get_num_extra_paths(const QModelIndex& index) const {
  const ExtraPaths* folder_extra_paths = get_extra_paths(index);
  return folder_extra_paths == nullptr ? 0 : static_cast<int>(folder_extra_paths->row_cells.size());
}

// path is only written when the result is true.
bool QuestFilesModel::is_extra_path(const QModelIndex& index, QString& path) const {
  if (!is_extra_cell(index)) {
    return false;
  }
  path = static_cast<const ExtraCell*>(index.internalPointer())->path;
  return true;
}

// Rows below the proxy's own count come from the base class; the rows after them are extra rows.
QModelIndex QuestFilesModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= num_columns) {
    return QModelIndex();
  }
  // Extra rows have no children, and only first cells have children.
  if (parent.isValid() && (parent.column() != 0 || is_extra_cell(parent))) {
    return QModelIndex();
  }

  const QModelIndex base_index = QSortFilterProxyModel::index(row, column, parent);
  if (base_index.isValid()) {
    return base_index;
  }

  const ExtraPaths* folder_extra_paths = get_extra_paths(parent);
  if (folder_extra_paths == nullptr) {
    return QModelIndex();
  }
  // Example: with 3 proxy rows, row 4 is extra row 1.
  const int extra_row = row - get_base_row_count(parent);
  if (extra_row < 0 || extra_row >= static_cast<int>(folder_extra_paths->row_cells.size())) {
    return QModelIndex();
  }
  // Each column has its own ExtraCell, so each cell of an extra row has a distinct internal
  // pointer while all share one path.
  return createIndex(row, column, folder_extra_paths->row_cells[extra_row][column].get());
}

QModelIndex QuestFilesModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) {
    return QModelIndex();
  }
  if (is_extra_cell(index)) {
    // The parent of an extra cell is found from its path, since it is not stored in the cell; a
    // folder gone from disk gives no parent.
    const QString folder_path = parent_folder(static_cast<const ExtraCell*>(index.internalPointer())->path);
    if (!folder_exists(folder_path)) {
      return QModelIndex();
    }
    return get_file_index(folder_path);
  }
  return QSortFilterProxyModel::parent(index);
}

QModelIndex QuestFilesModel::sibling(int row, int column, const QModelIndex& index) const {
  // Going through index() lets extra rows have siblings, which the base class cannot map.
  return this->index(row, column, parent(index));
}

int QuestFilesModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && (parent.column() != 0 || is_extra_cell(parent))) {
    return 0;
  }
  // A folder's rows are its filtered file-system children followed by its extra rows.
  return get_base_row_count(parent) + get_num_extra_paths(parent);
}

int QuestFilesModel::columnCount(const QModelIndex& /* parent */) const {
  return num_columns;
}

bool QuestFilesModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return QSortFilterProxyModel::hasChildren(parent);
  }
  if (parent.column() != 0) {
    return false;
  }
  if (!is_extra_cell(parent)) {
    const QModelIndex source_index = mapToSource(parent);
    if (source_index.isValid() && !source_model->isDir(source_index)) {
      // Only folders can have rows, whether from disk or extra.
      return false;  // Nothing lies under a file.
    }
    if (QSortFilterProxyModel::hasChildren(parent)) {
      return true;
    }
  }
  if (quest.isNull()) {
    return false;
  }
  const QString path = get_file_path(parent);
  // MAP is only an initial value for the out-parameter, which is_resource_path or
  // is_in_resource_path overwrite when they succeed.
  ResourceType resource_type = ResourceType::MAP;
  if (quest->is_resource_path(path, resource_type) || quest->is_in_resource_path(path, resource_type)) {
    // A folder whose declared elements are all missing still has rows.
    return quest->has_resource_element(path, resource_type);
  }
  return false;
}

QVariant QuestFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || quest.isNull()) {
    return QVariant();
  }

  switch (role) {
    // These three roles are computed per column below.
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
      break;

    case Qt::DecorationRole:
      return index.column() == 0 ? QVariant(get_quest_file_icon(index)) : QVariant();

    case Qt::TextAlignmentRole:
      // Every cell is left-aligned, extra cells included.
      return static_cast<int>(Qt::AlignLeft);

    default:
      // Extra cells have no source to ask for the remaining roles.
      if (is_extra_cell(index)) {
        return QVariant();
      }
      return QSortFilterProxyModel::data(index, role);
  }

  const QString path = get_file_path(index);
  // The path relative to the data folder is the key under which the database stores authors and
  // licences.
  const QString relative_path = quest->get_path_relative_to_data_path(path);
  switch (index.column()) {
    case 0:
      if (role == Qt::DisplayRole) {
        return get_quest_file_displayed_name(index);
      }
      if (role == Qt::EditRole) {
        return QFileInfo(path).fileName();
      }
      // Only the tooltip role reaches this line.
      return get_quest_file_tooltip(index);

    case 1:
      // The description serves the display, edit and tooltip roles alike.
      return get_description(path);

    case 2:
      return role == Qt::DisplayRole ? QVariant(get_quest_file_displayed_type(index)) : QVariant();

    case 3:
      return quest->get_database().get_file_author(relative_path);

    case 4:
      return quest->get_database().get_file_license(relative_path);

    default:
      return QVariant();
  }
}

// Only the edit role is accepted. Paths outside the data folder (empty relative path) and the data
// folder itself are refused.
bool QuestFilesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || quest.isNull()) {
    return false;
  }
  const QString path = get_file_path(index);
  const QString relative_path = quest->get_path_relative_to_data_path(path);
  if (relative_path.isEmpty() || quest->is_data_path(path)) {
    return false;
  }

  QuestDatabase& database = quest->get_database();
  const QString text = value.toString();
  switch (index.column()) {
    case 1: {
      ResourceType resource_type = ResourceType::MAP;
      QString element_id;
      if (!quest->is_resource_element(path, resource_type, element_id)) {
        return false;
      }
      const QString old_description = database.get_description(resource_type, element_id);
      // An unchanged text succeeds without saving.
      if (text == old_description) {
        return true;
      }
      // set_description refuses the text itself; the error dialog gives the reason, and nothing is
      // saved.
      if (!database.set_description(resource_type, element_id, text)) {
        GuiTools::error_dialog(
            tr("Invalid description for '%1': a description cannot contain quotes, backslashes or line breaks")
                .arg(element_id));
        return false;
      }
      try {
        database.save();
      } catch (const EditorException& ex) {
        // The resource list has put back what the file holds, and the cell shows it.
        GuiTools::show_dialog(ex);
        return false;
      }
      break;
    }

    case 3:
    case 4: {
      const bool author = index.column() == 3;
      const QString old_text = author ? database.get_file_author(relative_path)
                                      : database.get_file_license(relative_path);
      // An unchanged text succeeds without saving.
      if (text == old_text) {
        return true;
      }
      if (author) {
        database.set_file_author(relative_path, text);
      } else {
        database.set_file_license(relative_path, text);
      }
      try {
        database.save();
      } catch (const EditorException& ex) {
        // The old value is put back so the database in memory matches the file that failed to
        // save.
        if (author) {
          database.set_file_author(relative_path, old_text);
        } else {
          database.set_file_license(relative_path, old_text);
        }
        GuiTools::show_dialog(ex);
        return false;
      }
      break;
    }

    default:
      return false;
  }

  // Only the edited cell is announced as changed.
  emit dataChanged(index, index);
  return true;
}

QVariant QuestFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) {
    return QSortFilterProxyModel::headerData(section, orientation, role);
  }
  switch (section) {
    case 0: return tr("File");
    case 1: return tr("Description");
    case 2: return tr("Type");
    case 3: return tr("Author");
    case 4: return tr("License");
    default: return QVariant();
  }
}

Qt::ItemFlags QuestFilesModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || quest.isNull()) {
    return Qt::NoItemFlags;
  }

  Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  const QString path = get_file_path(index);
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  switch (index.column()) {
    case 0:
      // Elements other than languages have no children; language elements may hold files of their
      // own.
      if (quest->is_resource_element(path, resource_type, element_id) &&
          resource_type != ResourceType::LANGUAGE) {
        result |= Qt::ItemNeverHasChildren;
      }
      break;

    case 1:
      // Only declared or potential resource elements have an editable description.
      if (quest->is_resource_element(path, resource_type, element_id)) {
        result |= Qt::ItemIsEditable;
      }
      break;

    case 3:
    case 4:
      // The data folder itself has no author or licence, which setData refuses too.
      if (!quest->is_data_path(path)) {
        result |= Qt::ItemIsEditable;
      }
      break;

    default:
      break;
  }
  return result;
}

// Extra cells and cells outside column 0 never have children, so there is nothing to fetch for
// them.
bool QuestFilesModel::canFetchMore(const QModelIndex& parent) const {
  if (parent.isValid() && (parent.column() != 0 || is_extra_cell(parent))) {
    return false;
  }
  return QSortFilterProxyModel::canFetchMore(parent);
}

void QuestFilesModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() && (parent.column() != 0 || is_extra_cell(parent))) {
    return;
  }
  QSortFilterProxyModel::fetchMore(parent);
}

// An extra cell has no source cell; passing it to the base class would make it read the cell's
// pointer as one of its own mappings.
QModelIndex QuestFilesModel::mapToSource(const QModelIndex& proxy_index) const {
  if (!proxy_index.isValid() || is_extra_cell(proxy_index)) {
    return QModelIndex();
  }
  return QSortFilterProxyModel::mapToSource(proxy_index);
}

// Each mapped cell becomes a one-cell range; extra cells have no source and are left out.
QItemSelection QuestFilesModel::mapSelectionToSource(const QItemSelection& proxy_selection) const {
  QItemSelection source_selection;
  const QModelIndexList indexes = proxy_selection.indexes();
  for (const QModelIndex& index : indexes) {
    const QModelIndex source_index = mapToSource(index);
    if (source_index.isValid()) {
      source_selection.append(QItemSelectionRange(source_index));
    }
  }
  return source_selection;
}

// Folders are always accepted; files are accepted by the kinds the quest knows.
bool QuestFilesModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  if (quest.isNull()) {
    return false;
  }
  const QModelIndex source_index = source_model->index(source_row, 0, source_parent);
  const QString path = source_model->filePath(source_index);

  if (source_parent == source_quest_root_index) {
    // In the quest's root folder, only the data folder shows.
    return path == data_path;
  }

  if (source_model->isDir(source_index)) {
    return true;
  }
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  // The slash check stops sibling names from matching, e.g. data "/q/data" and "/q/database/x"
  // differ at the character after "/q/data".
  if (path.startsWith(data_path) && path.size() > data_path.size() && path.at(data_path.size()) == '/') {
    // Inside the quest, which the rules below then take for granted: they
    // come down to the file's name, checked without asking the quest each time.
    if (path.endsWith(QLatin1String(".lua")) || path.endsWith(QLatin1String(".glsl"))) {
      return true;
    }
    // Files that could be resource elements show even when they are not declared.
    if (quest->is_potential_resource_element(path, resource_type, element_id)) {
      return true;
    }
    if (path.endsWith(QLatin1String(".dat"))) {
      // Data files show, except the quest's properties and resource list files.
      return !quest->is_properties_path(path) && !quest->is_resource_list_path(path);
    }
    // Images are matched regardless of case, e.g. "tiles.PNG".
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
  }

  // Outside the data folder, the slower quest queries decide instead of name checks.
  if (quest->is_script(path) || quest->is_shader_code_file(path)) {
    return true;
  }
  if (quest->is_potential_resource_element(path, resource_type, element_id)) {
    return true;
  }
  if (quest->is_data_file(path)) {
    return !quest->is_properties_path(path) && !quest->is_resource_list_path(path);
  }
  return source_model->fileName(source_index).endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

// In ascending order folders come before files, whatever the sort column.
bool QuestFilesModel::lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const {
  const QModelIndex left_first_cell = source_left.siblingAtColumn(0);
  const QModelIndex right_first_cell = source_right.siblingAtColumn(0);
  const bool left_dir = source_model->isDir(left_first_cell);
  const bool right_dir = source_model->isDir(right_first_cell);
  if (left_dir != right_dir) {
    return left_dir;
  }

  // Equal texts fall back to the names, so that the order never depends on
  // the order in which the file system listed the files.
  const auto by_name = [&]() {
    return NaturalSort::less_than(source_model->fileName(left_first_cell), source_model->fileName(right_first_cell));
  };

  switch (sortColumn()) {
    case 1:
    case 3:
    case 4: {
      // The texts this model shows, which the source does not have.
      const int result = NaturalSort::compare(get_sort_text(left_first_cell), get_sort_text(right_first_cell));
      return result != 0 ? result < 0 : by_name();
    }

    default: {
      const QString left_text = source_model->data(source_left, Qt::DisplayRole).toString();
      const QString right_text = source_model->data(source_right, Qt::DisplayRole).toString();
      // A cell without text falls back to the base comparison.
      if (left_text.isEmpty() || right_text.isEmpty()) {
        return QSortFilterProxyModel::lessThan(source_left, source_right);
      }
      const int result = NaturalSort::compare(left_text, right_text);
      return result != 0 ? result < 0 : by_name();
    }
  }
}

// The cached id list of this type is dropped first, so the next record computation reads the new
// list from the database.
void QuestFilesModel::resource_element_added(ResourceType resource_type, const QString& element_id,
                                             const QString& /* description */) {
  element_ids_by_type.remove(resource_type);
  if (quest.isNull()) {
    return;
  }
  const QString path = quest->get_resource_element_path(resource_type, element_id);
  const QString folder_path = parent_folder(path);
  // Only an element whose file is missing gets an extra row, and only under a folder that exists.
  if (!quest->exists(path) && folder_exists(folder_path)) {
    insert_extra_path(get_file_index(folder_path), path);
  }
}

void QuestFilesModel::resource_element_removed(ResourceType resource_type, const QString& element_id) {
  element_ids_by_type.remove(resource_type);
  if (quest.isNull()) {
    return;
  }
  const QString path = quest->get_resource_element_path(resource_type, element_id);
  const QString folder_path = parent_folder(path);
  // remove_extra_path does nothing when the path has no extra row, so existing files need no check
  // here.
  if (folder_exists(folder_path)) {
    remove_extra_path(get_file_index(folder_path), path);
  }
}

void QuestFilesModel::resource_element_renamed(ResourceType resource_type, const QString& old_id,
                                               const QString& new_id) {
  // A rename is a removal of the old id and an addition of the new one; the addition ignores the
  // description.
  resource_element_removed(resource_type, old_id);
  resource_element_added(resource_type, new_id, QString());
}

void QuestFilesModel::resource_element_description_changed(ResourceType resource_type, const QString& element_id,
                                                           const QString& /* description */) {
  if (quest.isNull()) {
    return;
  }
  // Only the description cell changes; an element without a row in this model is skipped.
  const QModelIndex index = get_file_index(quest->get_resource_element_path(resource_type, element_id));
  if (!index.isValid()) {
    return;
  }
  const QModelIndex description_index = index.siblingAtColumn(1);
  emit dataChanged(description_index, description_index);
}

void QuestFilesModel::source_model_rows_inserted(const QModelIndex& source_parent, int first, int last) {
  const QModelIndex parent = mapFromSource(source_parent);
  // Folders without extra rows have nothing to replace.
  if (!parent.isValid() || get_num_extra_paths(parent) == 0) {
    return;
  }
  // A declared element's file that appears replaces its extra row.
  for (int row = first; row <= last; ++row) {
    remove_extra_path(parent, source_model->filePath(source_model->index(row, 0, source_parent)));
  }
}

void QuestFilesModel::source_model_rows_about_to_be_removed(const QModelIndex& source_parent, int first,
                                                            int last) {
  const QModelIndex parent = mapFromSource(source_parent);
  // Every removed row is offered as an extra row; insert_extra_path keeps only declared elements
  // that are no longer on disk.
  if (!parent.isValid() || last < first) {
    return;
  }
  // A declared element's file that disappears turns into an extra row.
  for (int row = first; row <= last; ++row) {
    const QModelIndex source_index = source_model->index(row, 0, source_parent);
    const QString path = source_model->filePath(source_index);
    insert_extra_path(parent, path);
    if (source_model->isDir(source_index)) {
      // Folders are remembered here and handled only after the removal has finished.
      removed_folder_paths << path;
    }
  }
}

void QuestFilesModel::source_model_rows_removed() {
  // The records of folders that are gone would show stale rows if a folder
  // of the same name came back: they are computed again then.
  const QStringList folder_paths = removed_folder_paths;
  // Copied and cleared first so that the list starts empty for the next removal.
  removed_folder_paths.clear();
  for (const QString& folder_path : folder_paths) {
    drop_extra_paths_under(folder_path);
  }
}

// const, yet it fills the caches: records are built on the first request for each folder and kept
// until a change drops or rebuilds them.
QuestFilesModel::ExtraPaths* QuestFilesModel::get_extra_paths(const QModelIndex& index) const {
  // Only folders have extra rows.
  if (!index.isValid() || index.column() != 0 || !is_dir_on_filesystem(index)) {
    return nullptr;
  }
  const QString path = get_file_path(index);
  auto it = extra_paths.find(path);
  if (it != extra_paths.end()) {
    return it->second.get();
  }
  // Folders already found to have no possible extra rows skip the computation.
  if (quest.isNull() || folders_without_extra_paths.contains(path)) {
    return nullptr;
  }
  compute_extra_paths(index);
  it = extra_paths.find(path);
  if (it != extra_paths.end()) {
    return it->second.get();
  }
  // Views ask often: remember the folders that can never have any.
  ResourceType resource_type = ResourceType::MAP;
  // Folders inside resource paths are not remembered, since they can still gain declared elements
  // later.
  if (!quest->is_resource_path(path, resource_type) && !quest->is_in_resource_path(path, resource_type)) {
    folders_without_extra_paths.insert(path);
  }
  return nullptr;
}

// Rebuilds one folder's record from the database: for each declared id that belongs directly in
// this folder and has no file on disk, it adds one extra row.
void QuestFilesModel::compute_extra_paths(const QModelIndex& index) const {
  if (quest.isNull()) {
    return;
  }
  const QString folder_path = get_file_path(index);
  const auto old_it = extra_paths.find(folder_path);
  if (old_it != extra_paths.end()) {
    for (auto& cells : old_it->second->row_cells) {
      // Old cells are retired rather than freed, so indexes that views still hold point to live
      // cells.
      retire_cells(cells);
    }
    extra_paths.erase(old_it);
  }

  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  // A folder that is itself an element, such as a language, gets no extra rows.
  if (!is_dir_on_filesystem(index) || quest->is_resource_element(folder_path, resource_type, element_id)) {
    return;
  }
  if (!quest->is_resource_path(folder_path, resource_type) &&
      !quest->is_in_resource_path(folder_path, resource_type)) {
    return;
  }

  auto record = std::make_unique<ExtraPaths>();
  const QString prefix = folder_path + '/';
  // Only the ids of this folder can lie in it: the others need no path.
  const QString resource_path = quest->get_resource_path(resource_type);
  // Example: resource path "/q/data/maps" and folder "/q/data/maps/dungeon" give "dungeon/"; the
  // id "dungeon/cave" passes, while "dungeon/a/b" and "town" are skipped below.
  const QString id_prefix = folder_path == resource_path ? QString() : folder_path.mid(resource_path.size() + 1) + '/';
  auto ids_it = element_ids_by_type.find(resource_type);
  if (ids_it == element_ids_by_type.end()) {
    // The id list of each type is read once and kept until an element of that type is added or
    // removed.
    ids_it = element_ids_by_type.insert(resource_type, quest->get_database().get_elements(resource_type));
  }
  for (const QString& id : ids_it.value()) {
    if (!id.startsWith(id_prefix) || id.indexOf('/', id_prefix.size()) != -1) {
      continue;
    }
    const QString element_path = quest->get_resource_element_path(resource_type, id);
    if (!element_path.startsWith(prefix) || element_path.indexOf('/', prefix.size()) != -1) {
      continue;  // Not directly in this folder.
    }
    if (quest->exists(element_path)) {
      continue;
    }
    // Rows are appended in the order the database lists the ids.
    append_extra_row(*record, static_cast<qsizetype>(record->row_cells.size()), element_path, id);
  }
  record->rebuild_index_cache();
  extra_paths.emplace(folder_path, std::move(record));
}

// Creates one cell per column, each registered in extra_cells so is_extra_cell recognises it;
// element_ids is kept parallel to row_cells.
void QuestFilesModel::append_extra_row(ExtraPaths& record, qsizetype position, const QString& path,
                                       const QString& element_id) const {
  std::array<std::unique_ptr<ExtraCell>, num_columns> cells;
  for (auto& cell : cells) {
    cell = std::make_unique<ExtraCell>(ExtraCell{ path });
    extra_cells.insert(cell.get());
  }
  record.row_cells.insert(record.row_cells.begin() + position, std::move(cells));
  record.element_ids.insert(position, element_id);
}

// Retired cells stay alive, and they stay in extra_cells, so old indexes still resolve to their
// path.
void QuestFilesModel::retire_cells(std::array<std::unique_ptr<ExtraCell>, num_columns>& cells) const {
  for (auto& cell : cells) {
    retired_cells.push_back(std::move(cell));
  }
}

// The slash in the prefix keeps siblings: dropping "/a/b" removes "/a/b" and "/a/b/c" but keeps
// "/a/bc".
void QuestFilesModel::drop_extra_paths_under(const QString& folder_path) {
  const QString prefix = folder_path + '/';
  for (auto it = extra_paths.begin(); it != extra_paths.end();) {
    if (it->first == folder_path || it->first.startsWith(prefix)) {
      for (auto& cells : it->second->row_cells) {
        retire_cells(cells);
      }
      it = extra_paths.erase(it);
    } else {
      ++it;
    }
  }
}

void QuestFilesModel::insert_extra_path(const QModelIndex& parent, const QString& path) {
  if (!parent.isValid() || quest.isNull()) {
    return;
  }
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  // A file still on disk is not missing: the file system model drops for a
  // moment the row of a path shown before it listed the folder (a renamed
  // element's new file), and a row of ours added then broke its next update.
  if (!quest->is_resource_element(path, resource_type, element_id) || quest->exists(path)) {
    return;
  }

  // get_extra_paths may compute a record here that already holds this path, which the duplicate
  // check below then catches.
  ExtraPaths* record = get_extra_paths(parent);
  if (record == nullptr) {
    auto new_record = std::make_unique<ExtraPaths>();
    record = new_record.get();
    // No record yet (for instance a folder first found to have none), so an empty one is stored
    // under the folder's path.
    extra_paths[get_file_path(parent)] = std::move(new_record);
  }
  if (record->index_cache.contains(path)) {
    return;
  }

  // Extra rows stay in path order.
  qsizetype position = 0;
  const qsizetype num_rows = static_cast<qsizetype>(record->row_cells.size());
  // The row goes before the first row whose path sorts after it, e.g. "b" between "a" and "c" at
  // position 1; equal paths go after.
  while (position < num_rows && record->row_cells[position][0]->path.compare(path) <= 0) {
    ++position;
  }

  const int row = get_base_row_count(parent) + static_cast<int>(position);
  // The change happens between begin and end, as views require.
  beginInsertRows(parent, row, row);
  append_extra_row(*record, position, path, element_id);
  record->rebuild_index_cache();
  endInsertRows();
}

void QuestFilesModel::remove_extra_path(const QModelIndex& parent, const QString& path) {
  if (!parent.isValid()) {
    return;
  }
  const auto it = extra_paths.find(get_file_path(parent));
  if (it == extra_paths.end() || it->second->row_cells.empty()) {
    return;
  }
  ExtraPaths& record = *it->second;
  const auto cache_it = record.index_cache.constFind(path);
  if (cache_it == record.index_cache.constEnd()) {
    return;
  }
  // The extra row's position is turned into a view row by adding the proxy's own row count.
  const int extra_row = cache_it.value();

  const int row = get_base_row_count(parent) + extra_row;
  beginRemoveRows(parent, row, row);
  // Cells are retired before their row is erased, so stale indexes stay readable.
  retire_cells(record.row_cells[extra_row]);
  record.row_cells.erase(record.row_cells.begin() + extra_row);
  record.element_ids.removeAt(extra_row);
  record.rebuild_index_cache();
  endRemoveRows();
}

bool QuestFilesModel::is_extra_cell(const QModelIndex& index) const {
  // The model check matters because an index of another model could carry a pointer value that is
  // also in extra_cells.
  return index.isValid() && index.model() == this && extra_cells.contains(index.internalPointer());
}

bool QuestFilesModel::is_dir_on_filesystem(const QModelIndex& index) const {
  if (!index.isValid() || is_extra_cell(index)) {
    return false;
  }
  const QModelIndex source_index = mapToSource(get_first_cell(index));
  return source_index.isValid() && source_model->isDir(source_index);
}

QModelIndex QuestFilesModel::get_first_cell(const QModelIndex& index) const {
  // Every cell of a proxy row carries the same internal id.
  return index.column() == 0 ? index : createIndex(index.row(), 0, index.internalPointer());
}

// The proxy's own rows, i.e. the filtered file-system children; extra rows always follow them.
int QuestFilesModel::get_base_row_count(const QModelIndex& parent) const {
  return QSortFilterProxyModel::rowCount(parent);
}

QString QuestFilesModel::get_quest_file_displayed_name(const QModelIndex& index) const {
  const QString path = get_file_path(index);
  // The data folder is shown under the quest's name.
  if (quest->is_data_path(path)) {
    return quest->get_name();
  }
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (quest->is_resource_element(path, resource_type, element_id)) {
    // Elements lose their last suffix, e.g. "cave.dat" shows "cave" and "a.b.dat" shows "a.b".
    return QFileInfo(path).completeBaseName();
  }
  return QFileInfo(path).fileName();
}

QString QuestFilesModel::get_quest_file_displayed_type(const QModelIndex& index) const {
  const QString path = get_file_path(index);
  const QuestDatabase& database = quest->get_database();
  ResourceType resource_type = ResourceType::MAP;
  QString id;

  // The first matching check wins, so the order matters: the main script is also a script but gets
  // its own text.
  if (quest->is_data_path(path)) {
    return tr("Quest");
  }
  if (path == quest->get_main_script_path()) {
    return tr("Main Lua script");
  }
  if (quest->is_resource_path(path, resource_type)) {
    return database.get_directory_friendly_name(resource_type);
  }
  if (quest->is_resource_element(path, resource_type, id)) {
    return database.get_friendly_name(resource_type);
  }
  if (quest->is_dialogs_file(path, id)) {
    return tr("Dialogs file");
  }
  if (quest->is_strings_file(path, id)) {
    return tr("Strings file");
  }
  if (quest->is_script(path)) {
    return quest->is_map_script(path, id) ? tr("Map script") : tr("Script");
  }
  if (quest->is_shader_code_file(path)) {
    return tr("GLSL shader code");
  }
  if (quest->is_image(path)) {
    if (quest->is_tileset_tiles_file(path, id)) {
      return tr("Tileset tiles image");
    }
    if (quest->is_tileset_entities_file(path, id)) {
      return tr("Tileset sprites image");
    }
    return tr("Image");
  }
  if (quest->is_data_file(path)) {
    return tr("Data file");
  }
  return QString();
}

QIcon QuestFilesModel::get_quest_file_icon(const QModelIndex& index) const {
  const QString path = get_file_path(index);
  const QuestDatabase& database = quest->get_database();
  ResourceType resource_type = ResourceType::MAP;
  QString id;

  QString icon_name;
  if (quest->is_data_path(path)) {
    icon_name = "icon_velmora.svg";
  } else if (quest->is_resource_element(path, resource_type, id)) {
    // A missing element gets the "_missing" variant of its type's icon.
    icon_name = "icon_resource_" + database.get_lua_name(resource_type) +
                (quest->exists(path) ? ".svg" : "_missing.svg");
  } else if (quest->is_dialogs_file(path, id)) {
    icon_name = "icon_dialogs.svg";
  } else if (quest->is_strings_file(path, id)) {
    icon_name = "icon_strings.svg";
  } else if (quest->is_dir(path)) {
    // Resource folders get an icon of their type; other folders get the plain one.
    icon_name = quest->is_resource_path(path, resource_type)
        ? "icon_folder_open_" + database.get_lua_name(resource_type) + ".svg"
        : QStringLiteral("icon_folder_open.svg");
  } else if (quest->is_script(path)) {
    icon_name = quest->is_map_script(path, id) ? "icon_script_map.svg" : "icon_script.svg";
  } else if (quest->is_shader_code_file(path)) {
    icon_name = "icon_shader_code.svg";
  } else if (quest->is_image(path)) {
    if (quest->is_tileset_tiles_file(path, id) || quest->is_tileset_entities_file(path, id)) {
      icon_name = "icon_image_tileset.svg";
    } else if (quest->is_language_image_file(path, id)) {
      icon_name = "icon_image_language.svg";
    } else {
      icon_name = "icon_image.svg";
    }
  } else {
    icon_name = "icon_file_unknown.svg";
  }
  return get_icon(icon_name);
}

QString QuestFilesModel::get_quest_file_tooltip(const QModelIndex& index) const {
  const QString path = get_file_path(index);
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  // Only paths that could be resource elements get a tooltip.
  if (!quest->is_potential_resource_element(path, resource_type, element_id)) {
    return QString();
  }
  const QString file_name = QFileInfo(path).fileName();
  if (quest->get_database().exists(resource_type, element_id)) {
    if (quest->exists(quest->get_resource_element_path(resource_type, element_id))) {
      return file_name;
    }
    return tr("%1 (file not found)").arg(file_name);
  }
  QString parent_language_id;
  // Files that lie inside another element, such as a language, get no tooltip.
  if (quest->is_in_resource_element(path, resource_type, parent_language_id)) {
    return QString();
  }
  return tr("%1 (not in the quest)").arg(file_name);
}

// Non-elements have no description, so the text is empty.
QString QuestFilesModel::get_description(const QString& path) const {
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (!quest->is_resource_element(path, resource_type, element_id)) {
    return QString();
  }
  return quest->get_database().get_description(resource_type, element_id);
}

// Gives the database text the current sort column compares; other columns get an empty text.
QString QuestFilesModel::get_sort_text(const QModelIndex& source_index) const {
  if (quest.isNull()) {
    return QString();
  }
  const QString path = source_model->filePath(source_index);
  switch (sortColumn()) {
    case 1:
      return get_description(path);
    case 3:
      return quest->get_database().get_file_author(quest->get_path_relative_to_data_path(path));
    case 4:
      return quest->get_database().get_file_license(quest->get_path_relative_to_data_path(path));
    default:
      return QString();
  }
}

// Each icon is loaded from the resources once and then served from the cache by name.
const QIcon& QuestFilesModel::get_icon(const QString& name) const {
  auto it = icons.find(name);
  if (it == icons.end()) {
    it = icons.insert(name, QIcon(":/images/" + name));
  }
  return it.value();
}

}  // namespace VelmoraEditor
