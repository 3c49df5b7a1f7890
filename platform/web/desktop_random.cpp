#include "platform/web/desktop_random.h"

#include <cstdint>
#include <cstring>

namespace wobweb {
namespace {

// The five generators by the table's size: 0 is a linear congruential one,
// 1 to 4 add the word `separation` places ahead into the rear one, over
// `degree` words.
const int generators = 5;
const size_t leastBytes[generators] = {8, 32, 64, 128, 256};
const int degrees[generators] = {0, 7, 15, 31, 63};
const int separations[generators] = {0, 3, 1, 3, 1};

struct Sequence {
    int32_t* state = nullptr; // the table's second word on
    int type = 3, degree = 31, separation = 3;
    int front = 3, rear = 0; // places in state
    bool started = false;
};
Sequence sequence;
// The table in use before any initstate: the one of seed 1, as the desktop's.
int32_t defaultTable[32];

void storePlace() {
    sequence.state[-1] = sequence.type == 0 ? 0 : generators * sequence.rear + sequence.type;
}

int32_t next() {
    int32_t* state = sequence.state;
    if (sequence.type == 0) {
        state[0] = int32_t((uint32_t(state[0]) * 1103515245U + 12345U) & 0x7fffffff);
        return state[0];
    }
    uint32_t value = uint32_t(state[sequence.front]) + uint32_t(state[sequence.rear]);
    state[sequence.front] = int32_t(value);
    if (++sequence.front >= sequence.degree) {
        sequence.front = 0;
        ++sequence.rear;
    } else if (++sequence.rear >= sequence.degree) {
        sequence.rear = 0;
    }
    return int32_t(value >> 1); // the lowest bit is the least random
}

void seed(unsigned int value) {
    int32_t* state = sequence.state;
    state[0] = int32_t(value ? value : 1);
    if (sequence.type == 0)
        return;
    // state[i] = 16807 * state[i - 1] mod (2^31 - 1), without overflow.
    int32_t word = state[0];
    for (int i = 1; i < sequence.degree; i++) {
        int32_t high = word / 127773, low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        state[i] = word;
    }
    sequence.front = sequence.separation;
    sequence.rear = 0;
    for (int i = 0; i < 10 * sequence.degree; i++)
        next();
}

void start() {
    if (sequence.started)
        return;
    sequence.started = true;
    sequence.state = defaultTable + 1;
    seed(1);
    storePlace();
}

} // namespace

long random() {
    start();
    return next();
}

void srandom(unsigned int value) {
    start();
    seed(value);
}

char* initstate(unsigned int value, char* table, size_t n) {
    start();
    if (n < leastBytes[0])
        return nullptr;
    int type = generators - 1;
    while (n < leastBytes[type])
        --type;
    int32_t* left = sequence.state - 1;
    storePlace();
    sequence.type = type;
    sequence.degree = degrees[type];
    sequence.separation = separations[type];
    sequence.state = reinterpret_cast<int32_t*>(table) + 1;
    seed(value);
    storePlace();
    return reinterpret_cast<char*>(left);
}

char* setstate(char* table) {
    start();
    int32_t* words = reinterpret_cast<int32_t*>(table);
    int32_t* left = sequence.state - 1;
    storePlace();
    int type = words[0] % generators;
    if (type < 0)
        return nullptr;
    sequence.type = type;
    sequence.degree = degrees[type];
    sequence.separation = separations[type];
    sequence.state = words + 1;
    if (type != 0) {
        sequence.rear = words[0] / generators;
        sequence.front = (sequence.rear + sequence.separation) % sequence.degree;
    }
    return reinterpret_cast<char*>(left);
}

} // namespace wobweb
