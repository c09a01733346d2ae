// A quest with languages, and one way to drive the dialogs and the strings models alike.
#pragma once

#include "core/quest.h"
#include "core/quest_fixture.h"
#include "support/test_support.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_model.h"

#include <velmora/dialog_resources.h>
#include <velmora/string_resources.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace VelmoraEditor {
namespace TextModelsFixture {

/** The two kinds of language text: the dialogs ("dialogs") and the strings ("strings"). */
inline bool is_dialogs(const QString& kind) {
  // Only the exact string "dialogs" picks the dialogs side. Any other kind, including an empty or
  // misspelt one, falls through to the strings side in path(), write() and open().
  return kind == "dialogs";
}

/** The same operations on a dialogs model or a strings model: a dialog's text stands for a string's value. */
class Subject {
public:
  // Fixture::open() hands a SubjectOf out as a std::unique_ptr<Subject>, so deletion goes through
  // this base; the virtual destructor makes sure the derived part, and the model it owns, are
  // destroyed.
  virtual ~Subject() = default;
  // Both implementations return the model they own, so the reference lives only as long as the
  // Subject. rows_of() walks it as a QAbstractItemModel.
  virtual KeyTreeModel& model() = 0;

  // For a dialog, content becomes the dialog's text; for a string, it becomes the string's value.
  virtual void create(const QString& key, const QString& content) = 0;
  virtual QString rename(const QString& key, const QString& new_key) = 0;
  virtual void remove(const QString& key) = 0;
  // The clash out-parameter is filled by the model's own check. Call this before duplicate(),
  // which is passed straight through without any check here.
  virtual bool can_duplicate(const QString& prefix, const QString& new_prefix, QString& clash) = 0;
  virtual void duplicate(const QString& prefix, const QString& new_prefix) = 0;
  virtual bool can_rename_prefix(const QString& prefix, const QString& new_prefix, QString& clash) = 0;
  virtual QList<QPair<QString, QString>> rename_prefix(const QString& prefix, const QString& new_prefix) = 0;
  /** Deletes by prefix; returns "key=content" for each key deleted. */
  virtual QStringList remove_prefix(const QString& prefix) = 0;
  /** Creates again what remove_prefix() returned. */
  virtual void restore(const QStringList& removed) = 0;

  virtual bool exists(const QString& key) = 0;
  virtual QString content(const QString& key) = 0;
  virtual QStringList keys(const QString& prefix) = 0;
  virtual bool translated_exists(const QString& key) = 0;
  virtual QStringList translated_keys(const QString& prefix) = 0;
  virtual QString selected() = 0;
  virtual void select(const QString& key) = 0;
  virtual QString key_of(const QModelIndex& index) = 0;
  virtual QModelIndex index_of(const QString& key) = 0;
  virtual void save() = 0;
};

// Formats a pair as "first=second". restore() later splits such text at the first '=', so the key
// must not contain '=' while the content may.
inline QString entry(const QPair<QString, QString>& pair) {
  return pair.first + "=" + pair.second;
}

// Only the primary template is declared. The two specialisations below are the only complete
// types, so SubjectOf of any other model fails to compile.
template <typename Model>
class SubjectOf;

// Maps each Subject operation onto the dialog-named method of DialogsModel one for one; only
// remove_prefix() and restore() add logic.
template <>
class SubjectOf<DialogsModel> : public Subject {
public:
  // Takes ownership of the model; the model lives exactly as long as this Subject.
  explicit SubjectOf(std::unique_ptr<DialogsModel> model) : dialogs(std::move(model)) {}
  KeyTreeModel& model() override { return *dialogs; }
  void create(const QString& key, const QString& content) override {
    // The third argument is brace-initialised empty, so only the key and the text come from the
    // test.
    dialogs->create_dialog(key, content, {});
  }
  QString rename(const QString& key, const QString& new_key) override {
    return dialogs->set_dialog_id(key, new_key);
  }
  void remove(const QString& key) override { dialogs->delete_dialog(key); }
  bool can_duplicate(const QString& prefix, const QString& new_prefix, QString& clash) override {
    return dialogs->can_duplicate_dialogs(prefix, new_prefix, clash);
  }
  void duplicate(const QString& prefix, const QString& new_prefix) override {
    dialogs->duplicate_dialogs(prefix, new_prefix);
  }
  bool can_rename_prefix(const QString& prefix, const QString& new_prefix, QString& clash) override {
    return dialogs->can_set_dialog_id_prefix(prefix, new_prefix, clash);
  }
  QList<QPair<QString, QString>> rename_prefix(const QString& prefix, const QString& new_prefix) override {
    return dialogs->set_dialog_id_prefix(prefix, new_prefix);
  }
  // Converts the model's (key, dialog data) pairs to "key=text". Only the dialog's text is kept,
  // so restore() brings back dialogs with the text alone.
  QStringList remove_prefix(const QString& prefix) override {
    QStringList result;
    for (const auto& removed : dialogs->delete_prefix(prefix)) {
      // get_text() yields a std::string, so it goes through fromStdString to be joined to the
      // QString key.
      result << removed.first + "=" + QString::fromStdString(removed.second.get_text());
    }
    return result;
  }
  void restore(const QStringList& removed) override {
    for (const QString& pair : removed) {
      // section('=', 0, 0) is the text before the first '=', and section('=', 1) is everything
      // after it. For example, "intro.1=a=b" gives key "intro.1" and text "a=b"; an entry with no
      // '=' gives an empty text.
      create(pair.section('=', 0, 0), pair.section('=', 1));
    }
  }
  bool exists(const QString& key) override { return dialogs->dialog_exists(key); }
  QString content(const QString& key) override { return dialogs->get_dialog_text(key); }
  QStringList keys(const QString& prefix) override { return dialogs->get_ids(prefix); }
  bool translated_exists(const QString& key) override { return dialogs->translated_dialog_exists(key); }
  QStringList translated_keys(const QString& prefix) override { return dialogs->get_translated_ids(prefix); }
  QString selected() override { return dialogs->get_selected_id(); }
  void select(const QString& key) override { dialogs->set_selected_id(key); }
  QString key_of(const QModelIndex& index) override { return dialogs->index_to_id(index); }
  QModelIndex index_of(const QString& key) override { return dialogs->id_to_index(key); }
  void save() override { dialogs->save(); }

private:
  std::unique_ptr<DialogsModel> dialogs;
};

// Same shape as the dialogs side. Here delete_prefix() already yields string pairs, so entry()
// formats them directly.
template <>
class SubjectOf<StringsModel> : public Subject {
public:
  explicit SubjectOf(std::unique_ptr<StringsModel> model) : strings(std::move(model)) {}
  KeyTreeModel& model() override { return *strings; }
  void create(const QString& key, const QString& content) override { strings->create_string(key, content); }
  QString rename(const QString& key, const QString& new_key) override {
    return strings->set_string_key(key, new_key);
  }
  void remove(const QString& key) override { strings->delete_string(key); }
  bool can_duplicate(const QString& prefix, const QString& new_prefix, QString& clash) override {
    return strings->can_duplicate_strings(prefix, new_prefix, clash);
  }
  void duplicate(const QString& prefix, const QString& new_prefix) override {
    strings->duplicate_strings(prefix, new_prefix);
  }
  bool can_rename_prefix(const QString& prefix, const QString& new_prefix, QString& clash) override {
    return strings->can_set_string_key_prefix(prefix, new_prefix, clash);
  }
  QList<QPair<QString, QString>> rename_prefix(const QString& prefix, const QString& new_prefix) override {
    return strings->set_string_key_prefix(prefix, new_prefix);
  }
  QStringList remove_prefix(const QString& prefix) override {
    QStringList result;
    for (const auto& removed : strings->delete_prefix(prefix)) {
      result << entry(removed);
    }
    return result;
  }
  // Splits each entry the same way as the dialogs side; see the example above.
  void restore(const QStringList& removed) override {
    for (const QString& pair : removed) {
      create(pair.section('=', 0, 0), pair.section('=', 1));
    }
  }
  bool exists(const QString& key) override { return strings->string_exists(key); }
  QString content(const QString& key) override { return strings->get_string(key); }
  QStringList keys(const QString& prefix) override { return strings->get_keys(prefix); }
  bool translated_exists(const QString& key) override { return strings->translated_string_exists(key); }
  QStringList translated_keys(const QString& prefix) override { return strings->get_translated_keys(prefix); }
  QString selected() override { return strings->get_selected_key(); }
  void select(const QString& key) override { strings->set_selected_key(key); }
  QString key_of(const QModelIndex& index) override { return strings->index_to_key(index); }
  QModelIndex index_of(const QString& key) override { return strings->key_to_index(key); }
  void save() override { strings->save(); }

private:
  std::unique_ptr<StringsModel> strings;
};

/** A quest whose languages are written by the tests. */
class Fixture {
public:
  // The quest files must exist before the Quest is built from the path, so make_quest runs first.
  // The literal is split after the escape because 'a' is a hex digit and would otherwise be read
  // as part of the \x escape.
  Fixture() {
    QuestFixture::make_quest(dir.path(), QuestFixture::element("language", "en", "English") +
                                             QuestFixture::element("language", "fr", "Fran\xc3\xa7" "ais"));
    // Built on the directory the line above just filled; dir is declared first, so dir.path() is
    // valid here.
    quest = std::make_unique<Quest>(dir.path());
  }

  // The file for one language: the dialogs path or the strings path, as chosen by is_dialogs().
  QString path(const QString& kind, const QString& language) const {
    return is_dialogs(kind) ? quest->get_dialogs_path(language) : quest->get_strings_path(language);
  }

  /** Writes a language's file: each key with its text or value. */
  void write(const QString& kind, const QString& language, const QMap<QString, QString>& entries) const {
    // Filled by export_to_buffer() in whichever branch runs, then written out as raw bytes.
    std::string content;
    if (is_dialogs(kind)) {
      Velmora::DialogResources dialogs;
      for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        Velmora::DialogData dialog;
        dialog.set_text(it.value().toStdString());
        // QVERIFY in a void helper only returns from write() and marks the test failed; the
        // calling test keeps running unless it checks for the failure. On failure here, no file is
        // written.
        QVERIFY(dialogs.add_dialog(it.key().toStdString(), dialog));
      }
      QVERIFY(dialogs.export_to_buffer(content));
    } else {
      Velmora::StringResources strings;
      for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // QMap iterates in key order and holds each key once, so strings are added sorted and
        // add_string never sees the same key twice from this map.
        QVERIFY(strings.add_string(it.key().toStdString(), it.value().toStdString()));
      }
      QVERIFY(strings.export_to_buffer(content));
    }
    // Overwrites the language's file at path(); a model opened earlier is not rebuilt by this
    // call.
    TestSupport::write_file(path(kind, language), QByteArray::fromStdString(content));
  }

  /** Writes a language's file from keys, each with the text "text of <key>". */
  void write_keys(const QString& kind, const QString& language, const QStringList& keys) const {
    // For example, keys {"a", "b"} give "a" with "text of a" and "b" with "text of b". A key
    // listed twice collapses into one entry.
    QMap<QString, QString> entries;
    for (const QString& key : keys) {
      entries.insert(key, "text of " + key);
    }
    write(kind, language, entries);
  }

  // Each call constructs a new model from the quest and the language as they stand, defaulting to
  // "en". Write the files before calling this; the returned Subject owns the model.
  std::unique_ptr<Subject> open(const QString& kind, const QString& language = "en") const {
    if (is_dialogs(kind)) {
      return std::make_unique<SubjectOf<DialogsModel>>(std::make_unique<DialogsModel>(*quest, language));
    }
    return std::make_unique<SubjectOf<StringsModel>>(std::make_unique<StringsModel>(*quest, language));
  }

  // Declared before quest, so it is constructed first and destroyed last; the Quest is torn down
  // while its directory still exists.
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

/** The keys of a model's rows, depth first in row order. */
inline QStringList rows_of(Subject& subject) {
  // Keys collected in visiting order. For a tree with "a", its child "a.b", and then "c", the
  // result is "a", "a.b", "c".
  QStringList result;
  QAbstractItemModel& model = subject.model();
  // A lambda cannot name itself, so the recursion goes through a std::function captured by
  // reference. Only column 0 of each row is read.
  std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
      const QModelIndex index = model.index(row, 0, parent);
      result << subject.key_of(index);
      visit(index);
    }
  };
  // An invalid QModelIndex is the root, so the walk starts at the top-level rows.
  visit(QModelIndex());
  return result;
}

}  // namespace TextModelsFixture
}  // namespace VelmoraEditor
