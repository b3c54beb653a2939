#pragma once

#include <QString>
#include <functional>
#include <sys/resource.h>

class QWidget;

namespace testing_support {

// Runs `answer` on the modal window of this object name once it shows, within ten seconds.
// The test keeps the DialogAnswerer off it by naming it in its leftOpen.
void answerWhenShown(const QString& objectName, std::function<void(QWidget*)> answer);

// The next Save As dialog answered as a trader would: the format's filter chosen ("PNG image
// (*.png)"), the name typed, Save.
void answerSaveAs(const QString& typed, const QString& filter);

// The next question before a file is replaced, answered Yes.
void answerReplaceYes();

// While it lives the process writes no file beyond `bytes`, as on a disk with that little room
// left: a write past it fails with EFBIG instead of ending the process. Every limit and signal
// disposition is put back as it was.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

} // namespace testing_support
