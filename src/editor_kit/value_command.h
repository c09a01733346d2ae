#pragma once

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace VelmoraEditor {

/** The one target of a property of a model as a whole (the quest properties' title). */
struct WholeModel {
  bool operator==(const WholeModel&) const { return true; }
};

namespace ValueCommandDetail {

/** What the command keeps of the model's selection: its getter's value, or nothing. */
template <typename Model, auto get_selection>
struct Selection {
  using Type = std::decay_t<std::invoke_result_t<decltype(get_selection), const Model&>>;
};

template <typename Model>
struct Selection<Model, nullptr> {
  using Type = std::nullptr_t;
};

}  // namespace ValueCommandDetail

/**
 * \brief The undo command that sets one property of one or several targets of
 * a model: each editor's "set X of the selection" command in one line.
 *
 * \code
 * // A property of the model as a whole: getter() and setter(value).
 * using SetTitleCommand = ValueCommand<QuestProperties, QString, &QuestProperties::get_title,
 *                                      &QuestProperties::set_title>;
 * // A property of targets named by a stable id (never a row number, which moves):
 * // getter(id) and setter(id, value), member functions or free functions that take
 * // the model first. The last argument is the merge id (from the editor's enum):
 * // successive commands of the same id on the same model and targets merge.
 * using SetPatternGroundCommand = ValueCommand<TilesetModel, Ground, &ground_of_pattern,
 *                                              &set_ground_of_pattern, QString, CommandId::PATTERN_GROUND>;
 *
 * try_command(new SetTitleCommand(model, title, tr("Change title")));
 * try_command(new SetPatternGroundCommand(model, selected_ids, ground, tr("Change ground")));
 * \endcode
 *
 * The command reads each target's value when it is made and sets them all to
 * the new value. A change that leaves every target at its value (made so, or
 * merged back to where it started) makes the command obsolete: the undo stack
 * keeps no step for it. When a set fails, the targets already set get their
 * value back and the error goes on, so that Editor::try_command drops the
 * command and the history stays as it was.
 *
 * It runs inside the editor base's undo wrapper, whose id is always 0: merging
 * first compares the ids of the two commands (-1, the default, never merges),
 * then their model and targets.
 *
 * A model with a selection gives its getter and setter as the last two
 * arguments: the command keeps the selection it was made with and sets it
 * again after each undo and redo, so that the user sees what changed, where
 * the change was made, whatever was selected in between.
 *
 * \code
 * using SetColorCommand = ValueCommand<ItemsModel, QColor, &ItemsModel::get_color, &ItemsModel::set_color,
 *                                      QString, -1, &ItemsModel::get_selected_ids, &ItemsModel::set_selected_ids>;
 * \endcode
 *
 * An editor whose steps select by a rule of their own (the target, whatever
 * was selected when the step was made) derives from the command instead and
 * selects after calling its undo() and redo().
 */
template <typename Model, typename Value, auto getter, auto setter, typename Target = WholeModel,
          int command_id = -1, auto get_selection = nullptr, auto set_selection = nullptr>
class ValueCommand : public QUndoCommand {
  static_assert(std::is_null_pointer_v<decltype(get_selection)> == std::is_null_pointer_v<decltype(set_selection)>,
                "A selection needs both its getter and its setter");

public:
  /** Sets a property of the model as a whole. */
  ValueCommand(Model& model, const Value& value, const QString& text) :
      ValueCommand(model, QList<Target>{ Target() }, value, text) {}

  /** Sets a property of each target to the same value. */
  ValueCommand(Model& model, const QList<Target>& targets, const Value& value, const QString& text) :
      QUndoCommand(text), model(model), targets(targets), after(value) {
    befores.reserve(targets.size());
    for (const Target& target : targets) {
      befores.append(get(model, target));
    }
    if constexpr (!std::is_null_pointer_v<decltype(get_selection)>) {
      selection = std::invoke(get_selection, std::as_const(model));
    }
    update_obsolete();
  }

  void undo() override {
    for (qsizetype i = targets.size() - 1; i >= 0; --i) {
      set(model, targets.at(i), befores.at(i));
    }
    restore_selection();
  }

  void redo() override {
    qsizetype done = 0;
    try {
      for (; done < targets.size(); ++done) {
        set(model, targets.at(done), after);
      }
    } catch (...) {
      // Nothing of a failed change stays.
      for (qsizetype i = done - 1; i >= 0; --i) {
        set(model, targets.at(i), befores.at(i));
      }
      throw;
    }
    restore_selection();
  }

  int id() const override { return command_id; }

  bool mergeWith(const QUndoCommand* other) override {
    if (command_id == -1 || other->id() != id()) {
      return false;
    }
    const auto* same_kind = dynamic_cast<const ValueCommand*>(other);
    if (same_kind == nullptr || &same_kind->model != &model || same_kind->targets != targets) {
      return false;
    }
    after = same_kind->after;
    update_obsolete();
    return true;
  }

  const QList<Target>& get_targets() const { return targets; }
  const Value& get_value() const { return after; }

private:
  static Value get(const Model& model, const Target& target) {
    if constexpr (std::is_same_v<Target, WholeModel>) {
      return std::invoke(getter, model);
    } else {
      return std::invoke(getter, model, target);
    }
  }

  static void set(Model& model, const Target& target, const Value& value) {
    if constexpr (std::is_same_v<Target, WholeModel>) {
      std::invoke(setter, model, value);
    } else {
      std::invoke(setter, model, target, value);
    }
  }

  void restore_selection() {
    if constexpr (!std::is_null_pointer_v<decltype(set_selection)>) {
      std::invoke(set_selection, model, std::as_const(selection));
    }
  }

  void update_obsolete() {
    bool unchanged = true;
    for (const Value& before : std::as_const(befores)) {
      unchanged = unchanged && before == after;
    }
    setObsolete(unchanged);
  }

  Model& model;
  QList<Target> targets;
  QList<Value> befores;
  Value after;
  typename ValueCommandDetail::Selection<Model, get_selection>::Type selection{};
};

}  // namespace VelmoraEditor
