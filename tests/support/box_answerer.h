// Answers real message boxes from a process of its own (support/answer-box).
// The box itself runs in a process that SDL forks; a thread of the test busy
// at that moment (allocating, starting commands) can leave the forked child
// stuck on a lock, so the test keeps no thread of its own running meanwhile.
#ifndef SHAPESDEMO_TESTS_SUPPORT_BOX_ANSWERER_H
#define SHAPESDEMO_TESTS_SUPPORT_BOX_ANSWERER_H

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#ifndef SHAPESDEMO_ANSWER_BOX
#error "SHAPESDEMO_ANSWER_BOX must name tests/support/answer-box"
#endif

class box_answerer {
public:
    // Each answer is a box's caption and the key that answers it, in the
    // order the boxes come up. Captions must not hold a single quote.
    explicit box_answerer(std::initializer_list<std::pair<std::string, std::string>> answers) {
        std::string command = SHAPESDEMO_ANSWER_BOX;
        for (const auto &a : answers)
            command += " '" + a.first + "' '" + a.second + "'";
        pipe_ = popen(command.c_str(), "r");
    }
    box_answerer(const box_answerer &) = delete;
    box_answerer &operator=(const box_answerer &) = delete;
    ~box_answerer() { finish(); }

    // Waits for the answerer to end; returns how many boxes it answered.
    int finish() {
        if (!pipe_)
            return answered_;
        char line[512];
        while (std::fgets(line, sizeof line, pipe_)) {
            if (std::string(line).rfind("answered ", 0) == 0)
                ++answered_;
        }
        pclose(pipe_);
        pipe_ = nullptr;
        return answered_;
    }

private:
    FILE *pipe_ = nullptr;
    int answered_ = 0;
};

#endif  // SHAPESDEMO_TESTS_SUPPORT_BOX_ANSWERER_H
