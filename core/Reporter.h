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

    /// As Flush, but a run of messages of one kind (the same first word: the distance faults of
    /// many pairs of points) is shown once, its first message followed by the count of the
    /// others.
    void FlushCollapsingRepeats(MessageReporter* to) {
        std::vector<std::string> pending;
        {
            std::lock_guard lock(mutex_);
            pending.swap(queue_);
        }
        if (!to) return;
        auto kind = [](const std::string& text) { return text.substr(0, text.find(' ')); };
        for (size_t i = 0; i < pending.size();) {
            size_t next = i + 1;
            while (next < pending.size() && kind(pending[next]) == kind(pending[i]))
                ++next;
            const size_t repeats = next - i - 1;
            to->ShowMessage(repeats == 0 ? pending[i]
                                         : pending[i] + "\n(и еще " + std::to_string(repeats) +
                                               " таких же сообщений)");
            i = next;
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> queue_;
};
