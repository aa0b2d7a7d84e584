#pragma once
// "Catalogue Manager": the memorial catalogue in four pages. "Head Stones" shows one
// headstone model at a time with its default colour, default sizes, default price and its
// head and base sizes; "Vase && Accesories" the same for vase models; "Colours" the colours
// with their six tier prices and vase price; "Inscriptions" the stock phrases. Sizes,
// colours, phrases and borrowed sizes are edited in their own dialogs, with the manager
// hidden meanwhile. Changes are stored as they are made; closing by any means flushes the
// catalogue module. Made for each use of the job board's menu entry and freed.

#include "catalogue/CatalogueEditors.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TCMForm;
}
namespace catalogue {
class CatalogueManager;
}
namespace ui {
class DatasetGrid;
class DropDownCombo;
class PriceGroup;
}
class QAction;
class TInscriptionForm;

class TCMForm : public QDialog {
    Q_OBJECT
public:
    explicit TCMForm(QWidget* parent = nullptr);
    ~TCMForm() override;

    // The VAT rate in percent the price boxes work at; give it before showing.
    void setVatRate(double rate);

    // The model and vase on show (empty when the catalogue has none).
    const QString& modelCode() const { return m_code; }
    const QString& vaseCode() const { return m_vaseCode; }

    void NewQVKBtnClick();
    void NewHEadBtnClick();
    void NewBaseBtnClick();
    void BorrowBtnClick();
    void NewVaseBtnClick();
    void NewVaseSizeBtnClick();
    // A double-click on a size grid: `kind` of the model on the page.
    void SizeGridDblClick(bool vase, catalogue::SizeKind kind);
    // "&Delete" on a size grid.
    void DeleteSize(bool vase, catalogue::SizeKind kind);
    void AddColourBtnClick();
    void EditColourBtnClick();
    void AddPhraseBtnClick();
    void EditPhraseBtnClick();
    void DoneButtonClick();

    void done(int result) override;

    // The dialogs the manager opens for sizes, colours and borrowing: the catalogue's own
    // unless something stands in for them (a test).
    struct Editors {
        std::function<bool(QWidget*, catalogue::SizeKind, const QString& code, const QString& size, bool creating,
                           bool vase)>
            size;
        std::function<bool(QWidget*, const QString& colour, double vatRate)> colour;
        std::function<bool(QWidget*, const QString& targetCode)> borrow;
    };
    static Editors& editors();
    static Editors catalogueEditors();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void wire();
    void showHeadPage();
    void showVasePage();
    // The model (or vase) now current in its view becomes the one on show.
    void showModel(bool vase);
    // After a dialog: the model is found again by its code and shown with fresh lists.
    void reshowModel(bool vase, const QString& code);
    void fillSizeCombo(ui::DropDownCombo* box, bool vase, catalogue::SizeKind kind);
    void sizeComboDroppingDown(ui::DropDownCombo* box, bool vase, catalogue::SizeKind kind);
    void sizeComboPicked(ui::DropDownCombo* box, bool vase, catalogue::SizeKind kind, int index);
    void openSizeEditor(bool vase, catalogue::SizeKind kind, const QString& size, bool creating);
    void storeModelPrice();
    void storeVasePrice(int box);
    void phraseTypeChosen();
    void showPhraseOf(const QString& code);
    void updateEnabled();
    // Runs a change, reporting a refusal of the database in a message.
    void guarded(const std::function<void()>& change);
    int whileHidden(const std::function<int()>& openWindow);

    Ui::TCMForm* ui;
    std::unique_ptr<catalogue::CatalogueManager> m_catalogue;
    catalogue::CatalogueManager& m_cm;
    ui::PriceGroup* m_modelPrice;
    ui::PriceGroup* m_vasePrice;
    TInscriptionForm* m_phrases;
    QAction* m_deleteHead;
    QAction* m_deleteBase;
    QAction* m_deleteVaseSize;
    double m_vatRate = 0;
    QString m_code;
    QString m_vaseCode;
    bool m_shown = false;
    bool m_closed = false;
};

namespace catalogue {

// The catalogue manager at `vatRate` percent, shown modally over `parent` and freed. The
// opener hides itself around it.
void openCatalogueManager(QWidget* parent, double vatRate);

}  // namespace catalogue
