/*
 * Builds the about page with the channel selector: three checkable picture buttons and three
 * clickable captions, each pair setting channel 1 to 3 on the shared query controller. The
 * buttons' checked states follow the controller: showChannel sets them from its channel at
 * construction and again on every channelChanged. Below sit a hint label, two pictures and a
 * centred line of thanks.
 */
#include "ui/query/channel_page.h"

#include <QGroupBox>

#include "ui/common/fonts.h"
#include "ui/common/pictures.h"
#include "ui/widgets/form_parts.h"

ChannelPage::ChannelPage(SingleQueryController& query, QWidget* parent)
    : QWidget(parent), query_(query) {
    const QColor white(255, 255, 255);
    setColours(this, white);
    auto* group = new QGroupBox(QStringLiteral("查询通道"), this);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(16, 10, 240, 56);
    group->setFont(uiFont(13));
    // Left edges in the group box: each caption sits 26 px right of its button, and the pairs are
    // 72 to 73 px apart.
    const int buttonLeft[3] = {8, 80, 153};
    const int labelLeft[3] = {34, 106, 179};
    for (int i = 0; i < 3; ++i) {
        auto* button = new PictureButton(QStringLiteral(":/pictures/channel.png"),
                                         QStringLiteral(":/pictures/channel_pressed.png"),
                                         QStringLiteral(":/pictures/channel_checked.png"), group);
        button->setObjectName(QStringLiteral("查询通道_%1").arg(i + 1));
        button->setGeometry(buttonLeft[i], 26, 20, 20);
        button->setCheckable(true);
        button->setAccessibleName(QStringLiteral("查询通道 %1").arg(i + 1));
        buttons_[i] = button;
        auto* label = new PictureBox(QStringLiteral("通道%1").arg(i + 1), group);
        label->setObjectName(QStringLiteral("标签_通道%1").arg(i + 1));
        label->setGeometry(labelLeft[i], 24, 49, 20);
        label->setFont(uiFont(13));
        label->setCursor(Qt::PointingHandCursor);
        QPalette look = label->palette();
        look.setColor(QPalette::WindowText, QColor(81, 83, 88));
        label->setPalette(look);
        // Button and caption both map index i to channel i + 1, so channels run 1 to 3 while
        // buttons_ is indexed 0 to 2.
        connect(button, &QAbstractButton::clicked, &query_,
                [this, i] { query_.setChannel(i + 1); });
        connect(label, &PictureBox::leftPressed, &query_, [this, i] { query_.setChannel(i + 1); });
    }
    // The current channel is shown before the signal is connected, so the page starts right
    // without waiting for a change.
    showChannel(query_.channel());
    connect(&query_, &SingleQueryController::channelChanged, this, &ChannelPage::showChannel);

    auto* hint = makeLabel(this, QStringLiteral("标签4"),
                           QStringLiteral("如果频繁查询不出来结果，可以切换新通道"),
                           {18, 68, 240, 24}, uiFont(12));
    hint->setAttribute(Qt::WA_TranslucentBackground);

    auto* parcelPicture =
        makeLabel(this, QStringLiteral("图片框4"), {}, {16, 112, 225, 247}, uiFont(12));
    parcelPicture->setPixmap(picture(QStringLiteral(":/pictures/about_parcel.png")));
    auto* routePicture =
        makeLabel(this, QStringLiteral("图片框5"), {}, {296, 112, 225, 247}, uiFont(12));
    routePicture->setPixmap(picture(QStringLiteral(":/pictures/about_route.png")));

    auto* thanks = makeLabel(this, QStringLiteral("标签1"),
                             QStringLiteral("“感谢有你支持，「Morvane」有您将为变得更精彩！”"),
                             {16, 376, 504, 32}, uiFont(12, true));
    thanks->setAlignment(Qt::AlignCenter);
    setColours(thanks, white);
}

void ChannelPage::showChannel(ChannelId channel) {
    // Exactly one button is checked when channel is 1, 2 or 3; any other value leaves all three
    // unchecked. For channel 2 only i = 1 matches.
    for (int i = 0; i < 3; ++i) buttons_[i]->setChecked(i + 1 == channel);
}

QList<QWidget*> ChannelPage::tabOrder() const { return {buttons_[0], buttons_[1], buttons_[2]}; }
