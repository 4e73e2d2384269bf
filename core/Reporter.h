#pragma once

#include <mutex>
#include <string>
#include <vector>

/// Where an engine routine sends a message that the user must see: a message box in the
/// desktop programs, standard error in the command-line tools, a recorder in the tests.
class MessageReporter {
  public:
    virtual ~MessageReporter() = default;
    /// Shows the text and returns once the user has seen it.
    virtual void ShowMessage(const std::string& text) = 0;
};

/// Collects messages from any thread, to be shown later from the thread that owns the real
/// reporter (a message box must not be opened from a worker thread).
class QueuedReporter : public MessageReporter {
  public:
    void ShowMessage(const std::string& text) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(text);
    }
    /// Passes the collected messages on in the order they came, then forgets them.
    void Flush(MessageReporter* to) {
        std::vector<std::string> pending;
        {
            std::lock_guard lock(mutex_);
            pending.swap(queue_);
        }
        if (to)
            for (const std::string& text : pending)
                to->ShowMessage(text);
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> queue_;
};
