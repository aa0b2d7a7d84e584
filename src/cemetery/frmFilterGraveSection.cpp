#include "cemetery/frmFilterGraveSection.h"

#include "data/dmOrder.h"
#include "engine/Filter.h"
#include "ui/PromptService.h"
#include "ui_frmFilterGraveSection.h"

#include <optional>

namespace cemetery {

QString graveFilterText(const QString& section, const QString& grave)
{
    QString filter;
    if (!section.isEmpty())
        filter = QStringLiteral("(Section = ") + engine::quoteFilterValue(section) + QLatin1Char(')');
    if (!section.isEmpty() && !grave.isEmpty())
        filter += QStringLiteral(" AND ");
    if (!grave.isEmpty())
        filter += QStringLiteral("(GraveNo = ") + engine::quoteFilterValue(grave) + QLatin1Char(')');
    return filter;
}

std::optional<QString> chooseSectionGraveFilter(QWidget* parent)
{
    TFilterGraveSectionForm form(parent);
    ui::execModal(form);
    if (form.Cancelled)
        return std::nullopt;
    return form.GraveFilterText;
}

}  // namespace cemetery

TFilterGraveSectionForm::TFilterGraveSectionForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TFilterGraveSectionForm)
{
    ui->setupUi(this);
    connect(ui->SectionEdit, &QLineEdit::editingFinished, this, &TFilterGraveSectionForm::SectionEditExit);
    connect(ui->GraveEdit, &QLineEdit::editingFinished, this, &TFilterGraveSectionForm::GraveEditExit);
    connect(ui->ApplyButton, &QPushButton::clicked, this, &TFilterGraveSectionForm::ApplyButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TFilterGraveSectionForm::reject);
}

TFilterGraveSectionForm::~TFilterGraveSectionForm()
{
    delete ui;
}

void TFilterGraveSectionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFilterGraveSectionForm::FormShow()
{
    m_boardFilter = data::OrderDM->OrderHeadTable->filter();
    ui->SectionEdit->clear();
    ui->GraveEdit->clear();
    Cancelled = false;
    ui->SectionEdit->setFocus();
}

void TFilterGraveSectionForm::checkBox(QLineEdit* box, const QString& field, const QString& what)
{
    const QString text = box->text().trimmed().toUpper();
    box->setText(text);
    if (text.isEmpty())
        return;
    // Every order counts, whatever the copy view is narrowed to; it is put back as it was,
    // on the row it stood on, since the board reads the row under the mouse from it.
    engine::TableView& copy = *data::OrderDM->OrderHeadCopyTable;
    const bool filtered = copy.isFiltered();
    const qint64 at = copy.rowId();
    copy.setFiltered(false);
    const bool found = copy.locate(field, text);
    copy.setFiltered(filtered);
    copy.gotoRowId(at);
    if (!found) {
        ui::prompts().showMessage(what + QStringLiteral(" '") + text + QStringLiteral("' not found"));
        box->clear();
    }
}

void TFilterGraveSectionForm::SectionEditExit()
{
    checkBox(ui->SectionEdit, QStringLiteral("Section"), QStringLiteral("Section"));
}

void TFilterGraveSectionForm::GraveEditExit()
{
    checkBox(ui->GraveEdit, QStringLiteral("GraveNo"), QStringLiteral("Grave Number"));
}

void TFilterGraveSectionForm::ApplyButtonClick()
{
    GraveFilterText.clear();
    const QString section = ui->SectionEdit->text().trimmed().toUpper();
    const QString grave = ui->GraveEdit->text().trimmed().toUpper();
    if (section.isEmpty() && grave.isEmpty()) {
        accept();
        return;
    }
    GraveFilterText = cemetery::graveFilterText(section, grave);
    engine::TableView& orders = *data::OrderDM->OrderHeadTable;
    orders.setFilter(GraveFilterText);
    orders.setFiltered(true);
    if (orders.isEmpty()) {
        ui::prompts().showMessage(QStringLiteral("There are no records found with the details entered"));
        return;
    }
    accept();
}

void TFilterGraveSectionForm::done(int result)
{
    // Only "Apply" closes with a filter; every other way out is a cancel.
    Cancelled = result != QDialog::Accepted;
    QDialog::done(result);
}
