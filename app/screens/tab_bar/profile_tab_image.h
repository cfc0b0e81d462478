#pragma once

#include <QPainter>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ProfilePictureWidget;
class UserModel;

// The profile tab's image: the signed-in user's thumbnail (the placeholder
// without one) in a 24 × 24 circle with a 1.5-wide ring, the accent blue
// when the tab is selected and grey otherwise, and a small orange dot at
// the top right while an unread notification waits. It follows the user
// model. The bar places it over the tab; it takes no clicks. UI thread.
class ProfileTabImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 24;

    explicit ProfileTabImage(UserModel* user, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool showsDot() const;
    const std::optional<QString>& pictureUrl() const { return m_url; }

    // The ring (and the dot) around a picture drawn in `box`.
    static void paintRing(QPainter& painter, const QRectF& box, bool selected, bool dot);

private:
    void refresh();

    QPointer<UserModel> m_user;
    ProfilePictureWidget* m_picture = nullptr;
    QWidget* m_ring = nullptr;
    std::optional<QString> m_url;
    bool m_selected = false;
};

} // namespace kadenzo
