#pragma once
// The rules of the lettering price list (Letters.db): adding a style, clearing the default
// before another is chosen, and the settings row each style has in Options.db, named by
// its description and holding its price as it was when the row was made.

#include <QString>

#include <optional>

namespace engine {
class TableView;
}

namespace extras {

class LetteringStyles {
public:
    LetteringStyles(engine::TableView& styles, engine::TableView& options) : m_styles(styles), m_options(options) {}

    // Adds a style with this description (the new-record defaults give it its index, no
    // price and no default mark) and answers its row.
    qint64 add(const QString& description);
    // Takes the default mark off every style, in one step.
    void clearDefaults();
    // Gives every style that has no settings row one, holding its price as text; a row
    // already there is left as it is. Answers how many rows were made.
    int mirrorToOptions();

    // The settings key of a style: its description as a key can hold it (a key is shorter
    // than a description, so a long one is cut).
    QString optionKey(const QString& description) const;

private:
    engine::TableView& m_styles;
    engine::TableView& m_options;
};

}  // namespace extras
