#include "extras/frmFlower.h"

#include "engine/TableView.h"

#include "ui_frmFlower.h"

#include <QButtonGroup>

TFlowerForm::TFlowerForm(QWidget* parent) : QDialog(parent), ui(new Ui::TFlowerForm), m_choices(new QButtonGroup(this))
{
    ui->setupUi(this);
    // The buttons' ids are the places of their codes in flowerContainerCodes().
    int id = 0;
    for (QRadioButton* b : {ui->NoneRB, ui->OneCRB, ui->OneRRB, ui->OneLRB, ui->TwoLRRB, ui->TwoNWRB})
        m_choices->addButton(b, id++);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TFlowerForm::DoneButtonClick);
}

TFlowerForm::~TFlowerForm()
{
    delete ui;
}

void TFlowerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFlowerForm::FormShow()
{
    ui->NoneRB->setChecked(true);
    const int at = extras::flowerContainerCodes().indexOf(m_order.text(QStringLiteral("FC")).trimmed().toUpper());
    if (at > 0)
        m_choices->button(at)->setChecked(true);
    m_choices->checkedButton()->setFocus();
}

void TFlowerForm::DoneButtonClick()
{
    const QString code = extras::flowerContainerCodes().value(qMax(0, m_choices->checkedId()));
    if (m_order.write([&](engine::TableView& h) { h.setValue(QStringLiteral("FC"), code); }))
        accept();
}
