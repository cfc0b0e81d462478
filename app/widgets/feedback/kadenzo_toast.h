#pragma once

#include "widgets/feedback/transient_entry.h"

#include <functional>
#include <optional>

namespace kadenzo
{

class ImageButton;
class StyledLabel;

// A toast: a box as wide as the overlay at its top (square top corners,
// bottom corners of radius 20) with the icon (only without a description),
// the title and description, and the red close control. Pressing it runs
// `onTap`; the close control, or 10 s, dismisses it. UI thread.
class KadenzoToastWidget : public TransientEntry
{
    Q_OBJECT
public:
    KadenzoToastWidget(const QString& title, std::optional<QString> description, const QString& imageAsset,
                       std::function<void()> onDismiss, std::function<void()> onTap = {},
                       QWidget* parent = nullptr);

    QString title() const;
    std::optional<QString> description() const { return m_description; }
    // The icon view; null when a description replaces it.
    QWidget* icon() const { return m_icon; }
    ImageButton* closeControl() const { return m_close; }

    static constexpr const char* kCloseAsset = "assets/images/general/close-button-red.png";

protected:
    QRect geometryFor(int overlayWidth) const override;
    void finishDismissal() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend struct KadenzoToast;
    void setDown(bool down);

    std::optional<QString> m_description;
    std::function<void()> m_onDismiss;
    std::function<void()> m_onTap;
    QWidget* m_content;
    QWidget* m_icon = nullptr;
    StyledLabel* m_title;
    ImageButton* m_close;
    bool m_down = false;
};

// Shows toasts in the nearest overlay of a widget; each returns the toast
// (null when no navigator holds `context`). Newest on top, not queued.
struct KadenzoToast
{
    static KadenzoToastWidget* showToast(QWidget* context, const QString& text);
    static KadenzoToastWidget* showToastWithImage(QWidget* context, const QString& text,
                                                  const QString& imageAsset);
    static KadenzoToastWidget* showToastWithDescription(QWidget* context, const QString& text,
                                                        std::function<void()> onTap);

    static constexpr const char* kConnectionIssueAsset = "assets/images/general/connection-issue.png";
    // Icons that name the fault of a failure toast: Bluetooth, and a song
    // that could not start.
    static constexpr const char* kBluetoothIssueAsset = "assets/images/general/bluetooth-issue.png";
    static constexpr const char* kSongIssueAsset = "assets/images/general/song-issue.png";
    static constexpr const char* kInvitationDescription =
        "The student profile will be activated once the student accepts the invitation.";

private:
    static KadenzoToastWidget* show(QWidget* context, const QString& text, std::optional<QString> description,
                                    const QString& imageAsset, std::function<void()> onTap);
};

} // namespace kadenzo
