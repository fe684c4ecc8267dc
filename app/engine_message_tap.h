#pragma once
// Watches the messages the playback engine posts to the main window (side data, event
// word, started, ended) and reports each as a JSON event, without taking it from the
// window: the window handles every message as before.

#include <QJsonObject>
#include <QObject>

namespace tavi {

class CEngineMessageTap : public QObject {
    Q_OBJECT
public:
    // Watches `window` for as long as both exist.
    explicit CEngineMessageTap(QObject& window);

signals:
    void messagePosted(const QJsonObject& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavi
