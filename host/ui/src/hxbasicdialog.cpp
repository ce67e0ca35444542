#include <hx/hxbasicdialog.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

HxBasicDialog::HxBasicDialog(QWidget* parent, const QString& name) : QDialog(parent)
{
    setObjectName(name);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    layout->addLayout(m_content);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(name + QStringLiteral("Buttons"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(name + QStringLiteral("OkBtn"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(name + QStringLiteral("CancelBtn"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &HxBasicDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &HxBasicDialog::reject);
}

HxBasicDialog::~HxBasicDialog() = default;

void HxBasicDialog::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    if (widget)
        m_content->addWidget(widget, stretch, alignment);
}

void HxBasicDialog::accept()
{
    QDialog::accept();
}

void HxBasicDialog::reject()
{
    QDialog::reject();
}
