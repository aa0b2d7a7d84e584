#include "catalogue/KerbGroupBox.h"

#include "contacts/FormSupport.h"
#include "engine/TableView.h"
#include "ui_KerbGroupBox.h"

#include <QLocale>

namespace catalogue {

KerbGroupBox::KerbGroupBox(QWidget* parent) : QGroupBox(parent), ui(new Ui::KerbGroupBox)
{
    ui->setupUi(this);
    connect(ui->AddButton, &QPushButton::clicked, this, &KerbGroupBox::addClicked);
    connect(ui->EditButton, &QPushButton::clicked, this, &KerbGroupBox::editClicked);
    connect(ui->FindButton, &QPushButton::clicked, this, &KerbGroupBox::findClicked);
    connect(ui->DeleteButton, &QPushButton::clicked, this, &KerbGroupBox::deleteClicked);
}

KerbGroupBox::~KerbGroupBox()
{
    delete ui;
}

void KerbGroupBox::bind(engine::TableView* view, const QString& group)
{
    m_view = view;
    m_group = group;
    forms::wireNavigator(view, ui->FirstButton, ui->PriorButton, ui->NextButton, ui->LastButton);
    connect(view, &engine::Dataset::currentChanged, this, &KerbGroupBox::showCurrent);
    connect(view, &engine::Dataset::layoutChanged, this, &KerbGroupBox::showCurrent);
    showCurrent();
}

void KerbGroupBox::setDeletable(bool deletable)
{
    ui->DeleteButton->setVisible(deletable);
}

bool KerbGroupBox::hasItems() const
{
    return m_view && m_view->isActive() && !m_view->isEmpty();
}

QString KerbGroupBox::description() const
{
    return ui->DescEdit->text();
}

void KerbGroupBox::showCurrent()
{
    const bool has = hasItems();
    // Nothing to edit, find or delete in an empty group; "Add" is always there.
    for (QPushButton* b : {ui->EditButton, ui->FindButton, ui->DeleteButton})
        b->setEnabled(has);
    if (!has) {
        for (QLineEdit* e : {ui->DescEdit, ui->ExcVatEdit, ui->VatEdit, ui->IncVatEdit})
            e->clear();
        return;
    }
    const QLocale locale;
    ui->DescEdit->setText(m_view->fieldByName(QStringLiteral("Desc")).asString());
    ui->ExcVatEdit->setText(locale.toString(m_view->fieldByName(QStringLiteral("ExcVat")).asFloat(), 'f', 2));
    ui->VatEdit->setText(locale.toString(m_view->fieldByName(QStringLiteral("VAT")).asFloat(), 'f', 2));
    ui->IncVatEdit->setText(locale.toString(m_view->fieldByName(QStringLiteral("IncVat")).asFloat(), 'f', 2));
}

}  // namespace catalogue
