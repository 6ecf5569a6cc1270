#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class UiLabel;

/// A modal panel of the game services listing records, one per row: "<prefix>Panel" with a dim that
/// takes every press, a card ("<prefix>Card") with "<prefix>Title" and "<prefix>Subtitle", the rows
/// "<prefix>Row<i>" (labels "<prefix>Row<i>Title", "...Detail", "...Right", and "...Play" on a row that
/// can be pressed) and the close button
/// "<prefix>CloseButton", with the panel's actions ("<prefix>Action<i>") side by side above it. Built
/// once per runtime and reused.
class RecordsPanel {
public:
    /// One line of the list.
    struct Row {
        /// A Font Awesome glyph at the left.
        std::string icon;
        std::string title;
        /// Smaller text under the title; may be empty.
        std::string detail;
        /// Right-aligned text (a date, "Locked").
        std::string right;
        /// Drawn on the highlight colour with the accent (the player's best, an unlocked achievement).
        bool highlighted = false;
        /// When set, the row is a button with a play mark at its right: pressing it closes the panel,
        /// then runs this (watching the run behind a board's entry).
        std::function<void()> press;
    };

    /// A button above Close; pressing it closes the panel, then runs `run`.
    struct Action {
        std::string caption;
        std::function<void()> run;
    };

    RecordsPanel(std::string prefix, std::string headerIcon);
    RecordsPanel(const RecordsPanel&) = delete;
    RecordsPanel& operator=(const RecordsPanel&) = delete;

    /// Shows the panel in the current runtime (nothing without one); `emptyText` stands in for no rows.
    void Show(const std::string& title, const std::string& subtitle, const std::vector<Row>& rows,
              const std::string& emptyText, const std::vector<Action>& actions = {});
    void Hide();

private:
    struct RowWidgets {
        Ref<GameObject> object;
        Ref<UiLabel> icon;
        Ref<UiLabel> title;
        Ref<UiLabel> detail;
        Ref<UiLabel> right;
        Ref<UiLabel> play;
    };

    void Build();
    void EnsureRows(std::size_t count);
    void PlaceActions(const std::vector<Action>& actions);
    void Fill(RowWidgets& widgets, const Row& row, float y);

    std::string prefix_;
    std::string headerIcon_;
    Ref<GameObject> root_;
    Ref<GameObject> card_;
    Ref<GameObject> list_;
    Ref<UiLabel> title_;
    Ref<UiLabel> subtitle_;
    Ref<UiLabel> empty_;
    std::vector<RowWidgets> rows_;
    std::vector<Ref<GameObject>> actionButtons_;
    std::vector<std::function<void()>> actions_;
    std::vector<std::function<void()>> rowPresses_;
    unsigned styleGeneration_ = 0;
};

}  // namespace engine
