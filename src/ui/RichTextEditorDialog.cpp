#include "ui/RichTextEditorDialog.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace ui {

namespace {

QAction* addToggle(QToolBar* bar, const QString& text, const char* name, const QKeySequence& key)
{
    QAction* a = bar->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

void drawBand(QPainter& painter, const QRectF& line, const PageBand& band)
{
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, band.left);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, band.center);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, band.right);
}

}  // namespace

RichTextEditorDialog::RichTextEditorDialog(QWidget* parent)
    : QDialog(parent), m_edit(new QTextEdit(this)), m_size(new QComboBox(this))
{
    setObjectName(QStringLiteral("RichTextEditor"));
    setWindowTitle(tr("Notes"));
    m_edit->setObjectName(QStringLiteral("RichTextEdit"));
    m_edit->setAcceptRichText(true);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("RichTextToolBar"));
    buildToolBar(bar);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_edit, 1);
    layout->addWidget(buttons);
    resize(560, 420);

    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &RichTextEditorDialog::formatChanged);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextEditorDialog::formatChanged);
    formatChanged();
    m_edit->setFocus();
}

void RichTextEditorDialog::buildToolBar(QToolBar* bar)
{
    m_bold = addToggle(bar, tr("&Bold"), "BoldAction", QKeySequence::Bold);
    m_italic = addToggle(bar, tr("&Italic"), "ItalicAction", QKeySequence::Italic);
    m_underline = addToggle(bar, tr("&Underline"), "UnderlineAction", QKeySequence::Underline);
    QFont f = m_bold->font();
    f.setBold(true);
    m_bold->setFont(f);
    f = m_italic->font();
    f.setItalic(true);
    m_italic->setFont(f);
    f = m_underline->font();
    f.setUnderline(true);
    m_underline->setFont(f);
    connect(m_bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(fmt);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontItalic(on);
        mergeFormat(fmt);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontUnderline(on);
        mergeFormat(fmt);
    });

    bar->addSeparator();
    m_size->setObjectName(QStringLiteral("FontSizeCombo"));
    m_size->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48})
        m_size->addItem(QString::number(size));
    m_size->setToolTip(tr("Font size"));
    bar->addWidget(m_size);
    connect(m_size, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double points = text.toDouble(&ok);
        if (ok && points > 0) {
            QTextCharFormat fmt;
            fmt.setFontPointSize(points);
            mergeFormat(fmt);
        }
        m_edit->setFocus();
    });

    bar->addSeparator();
    auto* alignments = new QActionGroup(this);
    m_left = addToggle(bar, tr("&Left"), "AlignLeftAction", {});
    m_center = addToggle(bar, tr("&Centre"), "AlignCenterAction", {});
    m_right = addToggle(bar, tr("&Right"), "AlignRightAction", {});
    for (QAction* a : {m_left, m_center, m_right})
        alignments->addAction(a);
    connect(m_left, &QAction::triggered, this, [this] { m_edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(m_center, &QAction::triggered, this, [this] { m_edit->setAlignment(Qt::AlignHCenter); });
    connect(m_right, &QAction::triggered, this, [this] { m_edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });

    m_bullets = addToggle(bar, tr("B&ullets"), "BulletsAction", {});
    connect(m_bullets, &QAction::triggered, this, &RichTextEditorDialog::toggleBullets);

    bar->addSeparator();
    QAction* print = bar->addAction(tr("&Print..."));
    print->setObjectName(QStringLiteral("PrintAction"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &RichTextEditorDialog::printWithDialog);
}

void RichTextEditorDialog::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    m_edit->mergeCurrentCharFormat(format);
}

void RichTextEditorDialog::formatChanged()
{
    const QTextCharFormat fmt = m_edit->currentCharFormat();
    m_bold->setChecked(fmt.fontWeight() >= QFont::Bold);
    m_italic->setChecked(fmt.fontItalic());
    m_underline->setChecked(fmt.fontUnderline());
    const double points = fmt.fontPointSize() > 0 ? fmt.fontPointSize() : m_edit->font().pointSizeF();
    m_size->setEditText(QString::number(points));
    const Qt::Alignment a = m_edit->alignment();
    (a & Qt::AlignHCenter ? m_center : a & Qt::AlignRight ? m_right : m_left)->setChecked(true);
    m_bullets->setChecked(m_edit->textCursor().currentList() != nullptr);
}

void RichTextEditorDialog::toggleBullets()
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    if (QTextList* list = cursor.currentList()) {
        // Out of the list: the paragraph keeps its text and loses the bullet and indent.
        list->remove(cursor.block());
        QTextBlockFormat block = cursor.blockFormat();
        block.setIndent(0);
        cursor.setBlockFormat(block);
    } else {
        cursor.createList(QTextListFormat::ListDisc);
    }
    cursor.endEditBlock();
    formatChanged();
}

void RichTextEditorDialog::bind(engine::Dataset* dataset, const QString& field)
{
    m_dataset = dataset;
    m_field = field;
    QString text;
    if (dataset) {
        const engine::Field& f = dataset->fieldByName(field);  // throws for a wrong name
        if (dataset->isActive())
            text = f.asString();
    }
    setText(text);
}

void RichTextEditorDialog::setText(const QString& memoText)
{
    loadMemoText(*m_edit->document(), memoText);
    m_edit->document()->setModified(false);
    m_loaded = storedText();
    m_edit->moveCursor(QTextCursor::End);
    formatChanged();
}

QString RichTextEditorDialog::html() const
{
    return m_edit->toHtml();
}

QString RichTextEditorDialog::plainText() const
{
    return richTextToPlain(storedText());
}

QString RichTextEditorDialog::storedText() const
{
    return m_edit->toPlainText().trimmed().isEmpty() ? QString() : m_edit->toHtml();
}

void RichTextEditorDialog::accept()
{
    // Only a changed text is stored, so opening and closing a plain memo leaves it plain.
    if (m_dataset && storedText() != m_loaded) {
        engine::Dataset& ds = *m_dataset;
        const bool wasEditing = ds.isEditing();
        try {
            ds.edit();
            setFieldText(ds.fieldByName(m_field), storedText());
            ds.post();
        } catch (const engine::DbError& e) {
            // Not stored: the window stays open with the text, so nothing typed is lost.
            if (!wasEditing && ds.isEditing())
                ds.cancel();
            showError(e.message());
            return;
        }
    }
    QDialog::accept();
}

void RichTextEditorDialog::print(QPagedPaintDevice& device) const
{
    std::unique_ptr<QTextDocument> doc(m_edit->document()->clone());
    QPainter painter(&device);
    if (!painter.isActive())
        return;
    QFont bandFont = m_edit->font();
    bandFont.setPointSizeF(9);
    painter.setFont(bandFont);
    const qreal line = painter.fontMetrics().lineSpacing();
    const QRectF page(0, 0, device.width(), device.height());
    // The text runs between the header and the footer, each a line and a line's gap.
    const qreal top = m_header.isEmpty() ? 0 : 2 * line;
    const qreal bottom = m_footer.isEmpty() ? 0 : 2 * line;
    const QRectF body = page.adjusted(0, top, 0, -bottom);

    doc->documentLayout()->setPaintDevice(&device);
    doc->setPageSize(body.size());
    const int pages = std::max(1, doc->pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device.newPage();
        painter.setFont(bandFont);
        if (!m_header.isEmpty())
            drawBand(painter, QRectF(page.left(), page.top(), page.width(), line), m_header);
        if (!m_footer.isEmpty())
            drawBand(painter, QRectF(page.left(), page.bottom() - line, page.width(), line), m_footer);
        painter.save();
        painter.translate(body.left(), body.top() - i * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

void RichTextEditorDialog::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printJobName());
    QPrintDialog choose(&printer, this);
    if (execModal(choose) == QDialog::Accepted)
        print(printer);
}

}  // namespace ui
