#pragma once
// The rules of a remove-and-restore (R&R) job: the one R&R.DB row of an order with its
// dates, place and prices, the order's RNR / RNRKerb / IsInterment / DueDate, the default
// prices kept in Options.db, and the questions about the stone's place that its dates
// raise.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

#include <optional>

namespace data {
class TOrderDM;
}
namespace engine {
class TableView;
}

namespace extras {

// Where the stone is: the three texts CurrentLocation takes.
inline const QString kNotCollected = QStringLiteral("Not Collected");
inline const QString kInWorkyard = QStringLiteral("In Workyard");
inline const QString kReturned = QStringLiteral("Returned");

struct RnRPrice {
    double excVat = 0;
    double vat = 0;
    double incVat = 0;
};

// What the R&R dialog stores for the current order.
struct RnRJob {
    bool head = false;
    bool kerbs = false;
    RnRPrice headPrice;  // read when `head`
    RnRPrice kerbPrice;  // read when `kerbs`
    QDate removeBefore;  // each date invalid when its picker is empty
    QDate removedOn;
    QDate returnedOn;
    QDate burialDate;
    QString location;
    QString jobRef;
    QString nameOnStone;
    bool interment = false;
};

// A question about the stone's place that the dates raise on saving.
struct LocationQuestion {
    QString title;
    QString content;
    QString newLocation;  // what "Yes" stores
};

class RemoveAndRestore {
public:
    explicit RemoveAndRestore(data::TOrderDM& dm) : m_dm(dm) {}

    // The R&R.DB filter text of an order.
    static QString orderFilter(const QString& orderNo);

    // A returned date of today or earlier while the stone is not "Returned", or else a
    // removed date of today or earlier while it is not "In Workyard", asks whether to move
    // it; nothing otherwise.
    static std::optional<LocationQuestion> locationQuestion(const QString& location, const QDate& removedOn,
                                                            const QDate& returnedOn, const QDate& today);

    // Writes the job for the order `orderRowId` of the order header view, in one step: the
    // order's flags, its due date (the "remove before" date, when there is one) and the
    // R&R row, made when the job has something to remove and deleted when it has nothing.
    // Ends with the header view on that order and the R&R view on its row.
    void save(qint64 orderRowId, const RnRJob& job);

    // The default prices of the head stone and of the kerbs: the settings and the names
    // the defaults dialog reports them by when missing.
    struct DefaultKeys {
        QString keys[3];
        QString shownNames[3];
    };
    static const DefaultKeys& headDefaults();
    static const DefaultKeys& kerbDefaults();
    // The three texts of a row of defaults; nothing for a key that is missing.
    static std::array<std::optional<QString>, 3> readDefaults(engine::TableView& options, const DefaultKeys& row);
    // Stores both rows of defaults in one step, making any key that is missing.
    static void writeDefaults(engine::TableView& options, const RnRPrice& head, const RnRPrice& kerbs);

private:
    data::TOrderDM& m_dm;
};

}  // namespace extras
