#include "catalogue/frmVase.h"

#include "catalogue/frmVaseOrder.h"
#include "data/dmVase.h"
#include "ui/PictureTiles.h"
#include "ui/PromptService.h"
#include "ui_frmVase.h"

#include <QSet>

TVaseForm::TVaseForm(QWidget* parent) : QDialog(parent), ui(new Ui::TVaseForm), m_choice(*data::VaseDM)
{
    ui->setupUi(this);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TVaseForm::DoneButtonClick);
    connect(ui->ViewButton, &QPushButton::clicked, this, &TVaseForm::ViewButtonClick);
    connect(ui->VaseTiles, &ui::PictureTiles::tileDoubleClicked, this, &TVaseForm::VaseTileDblClick);
}

TVaseForm::~TVaseForm()
{
    delete ui;
}

std::function<void(QWidget*, const QString&, double)>& TVaseForm::editVase()
{
    static std::function<void(QWidget*, const QString&, double)> opener;
    return opener;
}

ui::PictureTiles* TVaseForm::tiles() const
{
    return ui->VaseTiles;
}

void TVaseForm::setOrder(const QString& orderNo, double vatRate)
{
    m_orderNo = orderNo;
    m_vatRate = vatRate;
}

void TVaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TVaseForm::FormShow()
{
    setWindowTitle(QStringLiteral("Vases for order No. ") + m_orderNo);
    m_choice.open(m_orderNo);
    const QSet<QString> onOrder = m_choice.onOrder();
    ui->VaseTiles->clearTiles();
    for (const QString& code : m_choice.models())
        ui->VaseTiles->addTile(code, catalogue::VaseChoice::pictureOf(code), onOrder.contains(code));
    ui->VaseTiles->setFocus();
}

void TVaseForm::bringRowsInLine()
{
    const QStringList models = ui->VaseTiles->codes();
    QSet<QString> ticked;
    for (const QString& code : models)
        if (ui->VaseTiles->isTicked(code))
            ticked.insert(code);
    m_choice.bringInLine(models, ticked);
}

void TVaseForm::DoneButtonClick()
{
    bringRowsInLine();
    accept();
}

void TVaseForm::ViewButtonClick()
{
    bringRowsInLine();
    TVaseOrderForm list(this);
    ui::execModal(list);
}

void TVaseForm::VaseTileDblClick(const QString& code)
{
    bringRowsInLine();
    if (!editVase())
        return;
    // The editor stands in for the chooser while it is open.
    hide();
    editVase()(parentWidget() ? parentWidget() : this, code, m_vatRate);
    ui->VaseTiles->setTicked(code, m_choice.keepAfterEditing(code));
    show();
}

void TVaseForm::done(int result)
{
    if (!m_closed && m_shown) {
        m_closed = true;
        m_choice.close();
    }
    QDialog::done(result);
}
