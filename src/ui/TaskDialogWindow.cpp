#include "ui/TaskDialogWindow.h"

#include <QCommandLinkButton>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Clock.h"

namespace ui {

static_assert(int(QDialogButtonBox::Ok) == int(QMessageBox::Ok)
                  && int(QDialogButtonBox::Cancel) == int(QMessageBox::Cancel)
                  && int(QDialogButtonBox::Yes) == int(QMessageBox::Yes),
              "task dialogs answer common buttons with QMessageBox's values");

namespace {
QLabel* textLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(TaskDialogWindow::displayText(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QStyle::StandardPixmap pixmapFor(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QStyle::SP_MessageBoxInformation;
    case Icon::Warning: return QStyle::SP_MessageBoxWarning;
    case Icon::Error: return QStyle::SP_MessageBoxCritical;
    case Icon::Question: return QStyle::SP_MessageBoxQuestion;
    case Icon::None: break;
    }
    return QStyle::SP_CustomBase;
}
} // namespace

void TaskDialogWindow::makeDefault(QAbstractButton* button)
{
    if (auto* push = qobject_cast<QPushButton*>(button)) // command links are push buttons too
        push->setDefault(true);
}

QString TaskDialogWindow::displayText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

TaskDialogWindow::TaskDialogWindow(const TaskDialog& dialog, bool withInput, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TaskDialog"));
    setWindowTitle(dialog.title);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    if (dialog.icon != Icon::None) {
        auto* iconLabel = new QLabel(this);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(pixmapFor(dialog.icon), nullptr, this).pixmap(size, size));
        iconLabel->setAlignment(Qt::AlignTop);
        head->addWidget(iconLabel);
    }
    auto* texts = new QVBoxLayout;
    if (!dialog.instruction.isEmpty()) {
        QLabel* instruction = textLabel(dialog.instruction, "InstructionLabel", this);
        QFont big = instruction->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.25);
        instruction->setFont(big);
        texts->addWidget(instruction);
    }
    if (!dialog.content.isEmpty())
        texts->addWidget(textLabel(dialog.content, "ContentLabel", this));
    head->addLayout(texts, 1);
    layout->addLayout(head);

    if (withInput)
        addInput(dialog);

    QList<QAbstractButton*> commandButtons;
    for (int i = 0; i < dialog.commands.size(); ++i) {
        QAbstractButton* button = nullptr;
        if (dialog.commandLinks)
            button = new QCommandLinkButton(dialog.commands.at(i), this);
        else
            button = new QPushButton(dialog.commands.at(i), this);
        button->setObjectName(QStringLiteral("Command%1").arg(FirstCommand + i));
        const int answer = FirstCommand + i;
        connect(button, &QAbstractButton::clicked, this, [this, answer] { done(answer); });
        if (answer == dialog.defaultButton)
            makeDefault(button);
        commandButtons << button;
        if (dialog.commandLinks)
            layout->addWidget(button);
    }

    QMessageBox::StandardButtons common = dialog.buttons;
    if (withInput && dialog.commands.isEmpty() && common == QMessageBox::NoButton)
        common = QMessageBox::Ok | QMessageBox::Cancel;
    const bool pushCommands = !dialog.commandLinks && !commandButtons.isEmpty();
    if (common != QMessageBox::NoButton || pushCommands) {
        // QMessageBox and QDialogButtonBox share their button values.
        auto* box = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(common)), this);
        box->setObjectName(QStringLiteral("ButtonBox"));
        if (pushCommands) {
            for (QAbstractButton* button : commandButtons)
                box->addButton(button, QDialogButtonBox::ActionRole);
        }
        if (QAbstractButton* standard = box->button(QDialogButtonBox::StandardButton(dialog.defaultButton)))
            makeDefault(standard);
        connect(box, &QDialogButtonBox::clicked, this, [this, box](QAbstractButton* button) {
            const QDialogButtonBox::StandardButton standard = box->standardButton(button);
            if (standard != QDialogButtonBox::NoButton)
                done(int(standard));
        });
        layout->addWidget(box);
    }

    // Enter presses the button that has the focus: the default answer must have it, or the
    // first command would be pressed whatever the default (with a box to type in, the box
    // keeps the focus and Enter presses the default).
    if (!withInput) {
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault())
                b->setFocus();
    }

    if (!dialog.footer.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        QLabel* footer = textLabel(dialog.footer, "FooterLabel", this);
        QFont small = footer->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        footer->setFont(small);
        layout->addWidget(footer);
    }
}

void TaskDialogWindow::addInput(const TaskDialog& dialog)
{
    switch (dialog.input) {
    case InputKind::Text:
        m_edit = new QLineEdit(dialog.text, this);
        m_edit->setObjectName(QStringLiteral("InputEdit"));
        if (dialog.masked)
            m_edit->setEchoMode(QLineEdit::Password);
        m_edit->selectAll();
        layout()->addWidget(m_edit);
        m_edit->setFocus();
        break;
    case InputKind::Date:
        m_date = new QDateEdit(dialog.date.isValid() ? dialog.date : platform::Clock::today(), this);
        m_date->setObjectName(QStringLiteral("InputDate"));
        m_date->setCalendarPopup(true);
        layout()->addWidget(m_date);
        m_date->setFocus();
        break;
    case InputKind::Number:
        m_number = new QDoubleSpinBox(this);
        m_number->setObjectName(QStringLiteral("InputNumber"));
        m_number->setDecimals(dialog.decimals);
        m_number->setRange(dialog.minimum, dialog.maximum);
        m_number->setValue(dialog.number);
        layout()->addWidget(m_number);
        m_number->setFocus();
        break;
    }
}

InputAnswer TaskDialogWindow::answer() const
{
    InputAnswer a;
    a.button = result();
    if (m_edit)
        a.text = m_edit->text();
    if (m_date)
        a.date = m_date->date();
    if (m_number)
        a.number = m_number->value();
    return a;
}

} // namespace ui
