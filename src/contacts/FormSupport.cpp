#include "contacts/FormSupport.h"

#include "engine/Dataset.h"

#include <QAbstractButton>
#include <QPointer>

namespace forms {

void wireNavigator(engine::Dataset* dataset, QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                   QAbstractButton* last, std::function<void()> moved)
{
    QPointer<engine::Dataset> ds(dataset);
    const auto update = [=] {
        const bool has = ds && ds->isActive() && !ds->isEmpty();
        const int at = has ? ds->recNo() : -1;
        const int count = has ? ds->recordCount() : 0;
        first->setEnabled(has && at > 0);
        prior->setEnabled(has && at > 0);
        next->setEnabled(has && at < count - 1);
        last->setEnabled(has && at < count - 1);
    };
    const auto wire = [=](QAbstractButton* button, void (engine::Dataset::*move)()) {
        QObject::connect(button, &QAbstractButton::clicked, button, [=] {
            if (!ds || !ds->isActive() || ds->isEmpty())
                return;
            (ds.data()->*move)();
            if (moved)
                moved();
        });
    };
    wire(first, &engine::Dataset::first);
    wire(prior, &engine::Dataset::prior);
    wire(next, &engine::Dataset::next);
    wire(last, &engine::Dataset::last);
    QObject::connect(dataset, &engine::Dataset::currentChanged, first, update);
    QObject::connect(dataset, &engine::Dataset::layoutChanged, first, update);
    update();
}

int hiddenWhile(QWidget& window, const std::function<int()>& run)
{
    // Shown again where it was: a window manager places a window shown anew wherever it likes.
    const QByteArray geometry = window.saveGeometry();
    // QDialog's own hide() would end the dialog's modal loop; the widget's does not.
    window.QWidget::setVisible(false);
    struct ShowAgain {
        QPointer<QWidget> w;
        QByteArray geometry;
        ~ShowAgain()
        {
            if (!w)
                return;
            w->restoreGeometry(geometry);
            w->show();
        }
    } showAgain{&window, geometry};
    return run();
}

}  // namespace forms
