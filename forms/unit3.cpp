// SPDX-License-Identifier: MIT
#include "unit3.h"

#include "accessibility.h"
#include "executil.h"
#include "tapplication.h"
#include "tbitbtn.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TForm3* Form3 = nullptr;

namespace {

// Launch targets are handed to the launcher as UTF-8.
const std::string InternetTimeAddress = "https://en.wikipedia.org/wiki/Decimal_time";
const std::string MailAddress = "mailto:tavrin@example.org";
const std::string HomepageAddress = "https://tavrin.example.org/index.html";
const std::string SponsorAddress = "https://sponsor.example.org";

const QColor LinkColor(0x00, 0x00, 0x80);
const QColor MarkColor(0xFF, 0x00, 0x00);

QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Addresses must never be taken for markup, and the designed box clips whatever does not fit.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

void setTextColor(QWidget* control, const QColor& color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color);
    control->setPalette(palette);
}

QLabel* makeLink(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    QLabel* label = makeLabel(parent, name, geometry, text);
    setTextColor(label, LinkColor);
    label->setCursor(Qt::PointingHandCursor);
    // Moves without a pressed button mark the link, so they must be delivered.
    label->setMouseTracking(true);
    return label;
}

// The sponsor's 71 x 41 logo: a clock disc and a pulse line on a teal badge.
QPixmap sponsorLogo(qreal pixelRatio)
{
    QImage image(QSize(71, 41) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient badge(0, 0, 71, 41);
    badge.setColorAt(0.0, QColor(0x0F, 0x4C, 0x5C));
    badge.setColorAt(1.0, QColor(0x1F, 0x7A, 0x8C));
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 70, 40), 7, 7);

    const QColor amber(0xF4, 0xA2, 0x59);
    const QPointF centre(20.5, 20.5);
    painter.setPen(QPen(amber, 2));
    painter.setBrush(QColor(0xFB, 0xF7, 0xEF));
    painter.drawEllipse(centre, 13, 13);

    painter.setPen(QPen(QColor(0x0F, 0x4C, 0x5C), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -9));
    painter.drawLine(centre, centre + QPointF(6, 3.5));

    QPainterPath pulse(QPointF(38, 20.5));
    pulse.lineTo(45, 20.5);
    pulse.lineTo(48, 10);
    pulse.lineTo(52, 31);
    pulse.lineTo(55, 16);
    pulse.lineTo(57.5, 20.5);
    pulse.lineTo(65, 20.5);
    painter.setPen(QPen(amber, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pulse);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

TForm3::TForm3(ExecPlatform& launcher, QWidget* parent) : TForm(parent), m_launcher(launcher)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About Tavrin 1.0"));
    // Resizable; without a window manager the outer size is the client size.
    setClientSize(457, 192, false);
    setPosition(Position::ScreenCenter);

    label1 = makeLabel(this, "label1", QRect(8, 8, 244, 13),
                       QStringLiteral("Tavrin 1.0 - freeware, 2026, the Tavrin authors"));
    Label11 = makeLabel(this, "Label11", QRect(344, 8, 95, 13), QStringLiteral("CLICK BLUE LINKS"));
    setTextColor(Label11, MarkColor);
    Label2 = makeLabel(this, "Label2", QRect(8, 28, 223, 13),
                       QStringLiteral("For more Information on global Internettime see "));
    Label8 = makeLink(this, "Label8", QRect(232, 28, 115, 13), QString::fromStdString(InternetTimeAddress));
    Label3 = makeLabel(
        this, "Label3", QRect(8, 48, 431, 13),
        QStringLiteral("Use BMT Option to set your time difference to Basel, Swiss. (no save Option at the moment)"));
    Label4 = makeLabel(this, "Label4", QRect(8, 68, 228, 13),
                       QStringLiteral("If you like and use the program sent an email to: "));
    Label7 = makeLink(this, "Label7", QRect(236, 68, 146, 13), QStringLiteral("tavrin@example.org"));
    Label5 = makeLabel(this, "Label5", QRect(8, 88, 123, 13), QStringLiteral("The Tavrin homepage is "));
    Label6 = makeLink(this, "Label6", QRect(132, 88, 180, 13), QStringLiteral("https://tavrin.example.org"));

    BitBtn1 = new TBitBtn(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(8, 120, 55, 25);
    setDefaultButton(BitBtn1);
    // The first tab stop; only the links come after it.
    BitBtn1->setFocus();

    Label9 = makeLabel(this, "Label9", QRect(72, 124, 103, 13), QStringLiteral("Tavrin is powered by"));
    Image1 = makeLabel(this, "Image1", QRect(184, 108, 73, 43), QString());
    Image1->setPixmap(sponsorLogo(devicePixelRatio()));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QStringLiteral("Sponsor logo"));
    Label10 = makeLabel(this, "Label10", QRect(264, 124, 160, 13), QStringLiteral("Good time, every beat."));
    Label12 = makeLink(this, "Label12", QRect(264, 144, 117, 13), QString::fromStdString(SponsorAddress));

    addClickable(Label6, &TForm3::Label6Click, &TForm3::Label6MouseMove);
    addClickable(Label7, &TForm3::Label7Click, &TForm3::Label7MouseMove);
    addClickable(Label8, &TForm3::Label8Click, &TForm3::Label8MouseMove);
    addClickable(Label12, &TForm3::Label12Click, &TForm3::Label12MouseMove);
    addClickable(Image1, &TForm3::Image1Click);

    // The links can be reached and opened from the keyboard too: after OK, top to bottom. The logo is
    // left out; its address is the last link's.
    MakeLinkLabel(Label8, [this] { Label8Click(); });
    MakeLinkLabel(Label7, [this] { Label7Click(); });
    MakeLinkLabel(Label6, [this] { Label6Click(); });
    MakeLinkLabel(Label12, [this] { Label12Click(); });
    setTabOrder(BitBtn1, Label8);
    setTabOrder(Label8, Label7);
    setTabOrder(Label7, Label6);
    setTabOrder(Label6, Label12);
    Label8->setAccessibleDescription(QStringLiteral("Opens an article on decimal time in the web browser"));
    Label7->setAccessibleDescription(QStringLiteral("Writes an email to the Tavrin authors"));
    Label6->setAccessibleDescription(QStringLiteral("Opens the Tavrin homepage in the web browser"));
    Label12->setAccessibleDescription(QStringLiteral("Opens the sponsor's page in the web browser"));

    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
}

TForm3::~TForm3()
{
    if (Form3 == this) {
        Form3 = nullptr;
    }
}

void TForm3::addClickable(QWidget* control, void (TForm3::*click)(), void (TForm3::*mouseMove)())
{
    m_clickables.push_back({ control, click, mouseMove });
    control->installEventFilter(this);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    for (const Clickable& clickable : m_clickables) {
        if (clickable.control != watched) {
            continue;
        }
        if (event->type() == QEvent::MouseMove) {
            if (clickable.mouseMove) {
                (this->*clickable.mouseMove)();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The release reaches the control the press went to; it is a click only when the pointer
            // is still over it, so dragging off a link is the way to cancel.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && clickable.control->rect().contains(mouse->position().toPoint())) {
                (this->*clickable.click)();
            }
        }
        break;
    }
    return TForm::eventFilter(watched, event);
}

void TForm3::openAddress(const std::string& address)
{
    // What the launch returns is released unread: success or failure is the desktop's to show.
    // Should the launcher raise, the error goes to the caller's box and there is nothing to release.
    const TExecHandle handle = ExecFile(m_launcher, Application->Handle(), "open", address, "", "c:\\", 5);
    CloseExecHandle(m_launcher, handle);
}

void TForm3::Label6Click()
{
    Application->Protect([this] { openAddress(HomepageAddress); });
}

void TForm3::Label7Click()
{
    Application->Protect([this] { openAddress(MailAddress); });
}

void TForm3::Label8Click()
{
    Application->Protect([this] { openAddress(InternetTimeAddress); });
}

void TForm3::Label12Click()
{
    Application->Protect([this] { openAddress(SponsorAddress); });
}

void TForm3::Image1Click()
{
    Application->Protect([this] { openAddress(SponsorAddress); });
}

// A link touched by the pointer turns red and stays red for the rest of the run.
void TForm3::Label6MouseMove()
{
    Application->Protect([this] { setTextColor(Label6, MarkColor); });
}

void TForm3::Label7MouseMove()
{
    Application->Protect([this] { setTextColor(Label7, MarkColor); });
}

void TForm3::Label8MouseMove()
{
    Application->Protect([this] { setTextColor(Label8, MarkColor); });
}

void TForm3::Label12MouseMove()
{
    Application->Protect([this] { setTextColor(Label12, MarkColor); });
}

void TForm3::BitBtn1Click()
{
    Application->Protect([] {
        if (Form3) {
            Form3->Close();
        }
    });
}
