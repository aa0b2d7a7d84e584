#pragma once
// Small pieces the contact and location windows share: the record navigator (First,
// Prior, Next, Last over a view) and hiding a window while another one it opened is shown.

#include <functional>

class QAbstractButton;
class QWidget;

namespace engine {
class Dataset;
}

namespace forms {

// Makes four buttons move `dataset` to its first, prior, next and last row. The buttons
// are enabled only where a move can go (none on an empty view). `moved` runs after every
// move the navigator makes, not after moves made elsewhere.
void wireNavigator(engine::Dataset* dataset, QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                   QAbstractButton* last, std::function<void()> moved = {});

// Hides `window`, runs `run` (which shows a window modally) and shows `window` again, in the
// same place;
// answers what `run` answered. A dialog that is itself shown modally stays in its modal
// loop while hidden, so it carries on when it is shown again.
int hiddenWhile(QWidget& window, const std::function<int()>& run);

}  // namespace forms
