/*
 * Answers dialogs from a script. answer, choose and cancelDialog push entries onto one deque, and
 * showBox and runFileDialog take them from its front in call order. Every box or dialog is
 * recorded in its list and in the log before its entry is looked at. A missing or unfitting entry
 * is noted in the errors and turned into a refusing answer.
 */
#include "scripted_dialogs.h"

namespace lumora::platform {
namespace {

// True when the scripted answer is one of the box's buttons: for example, Cancel fits YesCancel
// but not YesNo.
bool Fits(BoxAnswer answer, BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok: return answer == BoxAnswer::Ok;
        case BoxButtons::YesNo: return answer == BoxAnswer::Yes || answer == BoxAnswer::No;
        case BoxButtons::YesCancel: return answer == BoxAnswer::Yes || answer == BoxAnswer::Cancel;
    }
    return false;
}

QString DialogName(FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::Open: return QStringLiteral("Open dialog");
        case FileDialogKind::OpenPicture: return QStringLiteral("Picture dialog");
        case FileDialogKind::Save: return QStringLiteral("Save dialog");
    }
    return {};
}

}  // namespace

QString BoxKindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Warning: return QStringLiteral("Warning");
        case BoxKind::Error: return QStringLiteral("Error");
        case BoxKind::Information: return QStringLiteral("Information");
        case BoxKind::Confirmation: return QStringLiteral("Confirmation");
    }
    return {};
}

ScriptedDialogs& ScriptedDialogs::answer(BoxAnswer answer) {
    script_.emplace_back(answer);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::choose(const QString& path) {
    script_.emplace_back(path);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelDialog() {
    script_.emplace_back(Cancelled{});
    return *this;
}

void ScriptedDialogs::clearRecord() {
    boxes_.clear();
    dialogs_.clear();
    log_.clear();
    errors_.clear();
}

BoxAnswer ScriptedDialogs::showBox(BoxKind kind, const QString& text, BoxButtons buttons) {
    boxes_.append({kind, text, buttons});
    log_.append(BoxKindName(kind) + QStringLiteral(": ") + text);
    // An OK-only box consumes no entry, so it never uses up or mismatches one meant for a later
    // question.
    if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;

    const BoxAnswer refusal = buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Cancel;
    // A path or Cancelled at the front is left in place, so the file dialog it was queued for
    // still receives it.
    if (script_.empty() || !std::holds_alternative<BoxAnswer>(script_.front())) {
        errors_.append(QStringLiteral("no answer scripted for: ") + text);
        return refusal;
    }
    const BoxAnswer answer = std::get<BoxAnswer>(script_.front());
    // The entry is popped before the fit check, so an unfitting answer is used up rather than kept
    // for the next box.
    script_.pop_front();
    if (!Fits(answer, buttons)) {
        errors_.append(QStringLiteral("scripted answer does not fit the buttons of: ") + text);
        return refusal;
    }
    return answer;
}

std::optional<QString> ScriptedDialogs::runFileDialog(const FileDialogRequest& request) {
    dialogs_.append(request);
    log_.append(DialogName(request.kind));
    // A BoxAnswer at the front is left for the next box, while a path or Cancelled entry is
    // consumed here, and Cancelled gives nullopt.
    if (script_.empty() || std::holds_alternative<BoxAnswer>(script_.front())) {
        errors_.append(QStringLiteral("no file scripted for: ") + DialogName(request.kind));
        return std::nullopt;
    }
    const Entry entry = script_.front();
    script_.pop_front();
    if (const auto* path = std::get_if<QString>(&entry)) return *path;
    return std::nullopt;
}

}  // namespace lumora::platform
