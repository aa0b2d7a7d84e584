#pragma once
// The order data module: contacts, order headers and their detail tables, the stock,
// price lists and places the order editor reads, the settings, and the fixed query of
// orders joined with their contacts.

#include "data/DataModule.h"

namespace data {

class TOrderDM : public DataModule {
    Q_OBJECT
public:
    explicit TOrderDM(QObject* parent = nullptr);
    ~TOrderDM() override;

    // The name search of the order header view: while not empty, the view (with filtering
    // on) admits only orders whose Name contains it, in any letter case.
    const QString& nameSearch() const { return NameSearch; }
    void setNameSearch(const QString& text);
    // A further per-row test of the order header view beside the name search (the job
    // board's "Permits to chase"), reading `fields`; an empty test removes it.
    void setBoardNarrowing(engine::Dataset::RecordFilter test, const QStringList& fields);

    // The flushes of every view; the second is the one used at the end of the run.
    void flushOrders() { flush(); }
    void flushOrdersWithRefresh() { flushWithRefresh(OrderHeadTable); }

    engine::TableView* ClientTable;
    engine::TableView* ClientCopyTable;
    engine::TableView* OrderHeadTable;
    engine::TableView* OrderHeadCopyTable;
    engine::TableView* OrderLineTable;
    engine::TableView* PaymentsTable;
    engine::TableView* AdditionsTable;
    engine::TableView* SundriesTable;
    engine::TableView* StonesTable;
    engine::TableView* StoneShadowTable;
    engine::TableView* AllStonesTable;
    engine::TableView* AllStockTable;
    engine::TableView* StoneGroupTable;
    engine::TableView* DesignsTable;
    engine::TableView* LocationsTable;
    engine::TableView* LocationShadowTable;
    engine::TableView* OptionsTable;
    engine::TableView* TerminalTable;
    engine::TableView* LetteringTable;
    engine::TableView* PhotoTilesTable;
    engine::TableView* CleaningPricesTable;
    engine::TableView* KerbsTable;
    engine::TableView* KerbColourTable;
    engine::TableView* KerbSidesTable;
    engine::TableView* PebblesTable;
    engine::TableView* ChippingsTable;
    engine::TableView* TubTable;
    engine::TableView* BTubTable;
    engine::TableView* FootStoneTable;
    engine::TableView* FootStoneSizesTasble;
    engine::TableView* CemJobsTable;
    engine::TableView* IncyChangesTable;
    engine::TableView* PicturesTable;
    engine::TableView* JewishTable;
    engine::TableView* JewishStoneTable;
    engine::TableView* RNRTable;
    engine::TableView* TnCTable;
    engine::QueryView* JobsSQL;
    // JobsSQL, opened on first use: it reads every order with its contact, which at
    // start-up would cost the time of all the other views together on a large database.
    engine::QueryView& openJobs();

    // The text of JobsSQL, exactly as the query is written.
    static QString jobsSqlText();

private:
    void setUpOrderHeadFields();
    // Puts the name search and the board's narrowing on the order header view as one test.
    void applyRecordFilter();
    QString NameSearch;
    engine::Dataset::RecordFilter m_narrowing;
    QStringList m_narrowingFields;
};

// The one order data module of the run (created at start-up, freed at the end).
extern TOrderDM* OrderDM;

}  // namespace data
