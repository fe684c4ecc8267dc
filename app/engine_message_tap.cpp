#include "app/engine_message_tap.h"

#include "app/outside_control_json.h"
#include "desktop/posted_message.h"

namespace tavi {

CEngineMessageTap::CEngineMessageTap(QObject& window) : QObject(&window) {
    window.installEventFilter(this);
}

bool CEngineMessageTap::eventFilter(QObject* watched, QEvent* event) {
    if (const CPostedMessage* message = CPostedMessage::From(event)) {
        // Outside senders' own requests arrive here too; only the engine's are told.
        const QJsonObject json = EngineEventJson(*message);
        if (!json.isEmpty()) emit messagePosted(json);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavi
