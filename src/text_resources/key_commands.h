#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

namespace VelmoraEditor {

/**
 * \brief The undo commands that create, copy, rename and delete the keys of a
 * language's text, for the dialogs and the strings tabs alike.
 *
 * Keys is the model's vocabulary: its Model and Value (a dialog's data, a
 * string's value) types and the static calls create(), get(), remove(),
 * rename(), rename_prefix(), duplicate(), remove_prefix(), keys() and
 * select(). A command selects the keys it brought (back) after a run; a run
 * that removes keys selects nothing.
 */
template <typename Keys>
class KeyCommand : public QUndoCommand {
public:
  using Model = typename Keys::Model;
  using Value = typename Keys::Value;

protected:
  KeyCommand(Model& model, const QString& text) : QUndoCommand(text), model(model) {}

  Model& model;
};

template <typename Keys>
class CreateKeyCommand : public KeyCommand<Keys> {
public:
  CreateKeyCommand(typename Keys::Model& model, const QString& key, const typename Keys::Value& value,
                   const QString& text) :
    KeyCommand<Keys>(model, text),
    key(key),
    value(value) {}

  void undo() override { Keys::remove(this->model, key); }
  void redo() override {
    Keys::create(this->model, key, value);
    Keys::select(this->model, key);
  }

private:
  const QString key;
  const typename Keys::Value value;
};

/** Copies the keys covered by a prefix under a new prefix; undoing deletes the copies alone. */
template <typename Keys>
class DuplicateKeysCommand : public KeyCommand<Keys> {
public:
  DuplicateKeysCommand(typename Keys::Model& model, const QString& prefix, const QString& new_prefix,
                       const QString& text) :
    KeyCommand<Keys>(model, text),
    prefix(prefix),
    new_prefix(new_prefix) {}

  void undo() override {
    for (const QString& key : std::as_const(copies)) {
      Keys::remove(this->model, key);
    }
  }

  void redo() override {
    QStringList new_keys;
    for (const QString& key : Keys::keys(this->model, prefix)) {
      new_keys << new_prefix + key.mid(prefix.size());
    }
    Keys::duplicate(this->model, prefix, new_prefix);
    copies = new_keys;
    Keys::select(this->model, new_prefix);
  }

private:
  const QString prefix;
  const QString new_prefix;
  QStringList copies;
};

/** Renames every key covered by a prefix; undoing renames back the keys of the last run. */
template <typename Keys>
class SetKeyPrefixCommand : public KeyCommand<Keys> {
public:
  SetKeyPrefixCommand(typename Keys::Model& model, const QString& old_prefix, const QString& new_prefix,
                      const QString& text) :
    KeyCommand<Keys>(model, text),
    old_prefix(old_prefix),
    new_prefix(new_prefix) {}

  void undo() override {
    for (const auto& pair : std::as_const(renamed)) {
      Keys::rename(this->model, pair.second, pair.first);
    }
    if (!renamed.isEmpty()) {
      Keys::select(this->model, renamed.first().first);
    }
  }

  void redo() override {
    renamed = Keys::rename_prefix(this->model, old_prefix, new_prefix);
    if (!renamed.isEmpty()) {
      Keys::select(this->model, renamed.first().second);
    }
  }

private:
  const QString old_prefix;
  const QString new_prefix;
  QList<QPair<QString, QString>> renamed;
};

template <typename Keys>
class SetKeyCommand : public KeyCommand<Keys> {
public:
  SetKeyCommand(typename Keys::Model& model, const QString& old_key, const QString& new_key,
                const QString& text) :
    KeyCommand<Keys>(model, text),
    old_key(old_key),
    new_key(new_key) {}

  void undo() override {
    Keys::rename(this->model, new_key, old_key);
    Keys::select(this->model, old_key);
  }
  void redo() override {
    Keys::rename(this->model, old_key, new_key);
    Keys::select(this->model, new_key);
  }

private:
  const QString old_key;
  const QString new_key;
};

/** Deletes one key; its value is copied when the command is made. */
template <typename Keys>
class DeleteKeyCommand : public KeyCommand<Keys> {
public:
  DeleteKeyCommand(typename Keys::Model& model, const QString& key, const QString& text) :
    KeyCommand<Keys>(model, text),
    key(key),
    value(Keys::get(model, key)) {}

  void undo() override {
    Keys::create(this->model, key, value);
    Keys::select(this->model, key);
  }
  void redo() override { Keys::remove(this->model, key); }

private:
  const QString key;
  const typename Keys::Value value;
};

/** Deletes every key covered by a prefix; undoing creates them again in the order they went. */
template <typename Keys>
class DeleteKeysCommand : public KeyCommand<Keys> {
public:
  DeleteKeysCommand(typename Keys::Model& model, const QString& prefix, const QString& text) :
    KeyCommand<Keys>(model, text),
    prefix(prefix) {}

  void undo() override {
    for (const auto& entry : std::as_const(removed)) {
      Keys::create(this->model, entry.first, entry.second);
    }
    if (!removed.isEmpty()) {
      Keys::select(this->model, removed.first().first);
    }
  }
  void redo() override { removed = Keys::remove_prefix(this->model, prefix); }

private:
  const QString prefix;
  QList<QPair<QString, typename Keys::Value>> removed;
};

}  // namespace VelmoraEditor
