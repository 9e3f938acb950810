// What the user hears of the parcels a tracking pass moved, without the
// desktop that shows it: which parcels a pass tells of and when, the
// notices' texts, at most three and then one that counts the rest, and the
// parcels moved since the user last looked. A parcel that came to need
// attention is told of in the same notices.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "tracking/watch_controller.h"

struct ParcelNotice {
    QString title;
    QString text;
    QString waybill;  // empty for the notice that counts the others
};

// A parcel a pass tells of.
struct ToldParcel {
    MovedParcel parcel;
    QString attention;  // its notice's text when it needs attention; else empty
};

class ParcelNotices : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Notices of one pass, then one that counts the rest.
    static constexpr std::size_t kNoticesPerPass = 3;

    // Returns the parcels a pass tells of, each once: those it moved, then
    // those it found newly needing attention (which it keeps as told), all
    // of them however many.
    static std::vector<ToldParcel> toldParcels(const PassSummary& summary);
    // Returns the notices for the parcels a pass moved, in their order: a
    // step that names a pickup code leads with it.
    static std::vector<ParcelNotice> noticesFor(const std::vector<MovedParcel>& moved);
    // Returns the notices of a pass: the parcels it moved, then those it
    // found newly needing attention, each parcel once (one that moved into
    // a problem is told of as needing attention), within the same limit.
    static std::vector<ParcelNotice> passNotices(const PassSummary& summary);
    // Returns a notice's title: company, number and (in brackets) name.
    static QString titleOf(const MovedParcel& parcel);

    // A pass ended: its moved parcels are unseen unless the user looks,
    // and a pass that tells sends its notices (noticesDue).
    void passEnded(const PassSummary& summary);
    // Whether the user looks at the list now (the window is active); a
    // look sees every parcel.
    void setLooking(bool looking);

    // Parcels moved while the user was not looking.
    int unseen() const { return unseen_; }
    void addUnseen(int parcels);
    // The user looked: nothing is unseen any more.
    void markSeen();

    // Returns the tray's tooltip with the last pass's text.
    QString trayTip(const QString& lastPassText) const;

  signals:
    void unseenChanged(int unseen);
    // The notices a pass sends, in their order.
    void noticesDue(const std::vector<ParcelNotice>& notices);

  private:
    int unseen_ = 0;
    bool looking_ = false;
};
