// Bouncing balls on the regular timer, with keys and the mouse: the shape of
// every interactive WOB program. A click adds a ball where the pointer is,
// space pauses and resumes, the arrow keys push every ball, q or Escape
// leaves the event loop, and main then says how it went and returns.
//
//     build/examples/timer/timer
#include "WOB.h"

#include <cstdio>
#include <vector>

namespace {

struct Ball {
    TypePoint position, velocity; // user units, units per tick
    long colour;
};

const double width = 100, height = 75; // the user rectangle
const double radius = 3;
const long colours[] = {RED, GREEN, YELLOW, CYAN, MAGENTA};

std::vector<Ball> balls;
bool paused = false;
long ticks = 0;
TypePoint pointer; // where the mouse is, user units; invalid until it moves

void addBall(double x, double y) {
    double speed = 0.6 + 0.1 * static_cast<double>(balls.size() % 5);
    balls.push_back({TypePoint(x, y), TypePoint(speed, speed * 0.7), colours[balls.size() % 5]});
}

// The regular timer's function: one tick of motion. Its result asks for a
// repaint, so a paused program draws nothing and costs nothing.
bool update() {
    if (paused) {
        return false;
    }
    ++ticks;
    for (Ball& b : balls) {
        b.position.x += b.velocity.x;
        b.position.y += b.velocity.y;
        if (b.position.x < radius || b.position.x > width - radius) {
            b.velocity.x = -b.velocity.x;
        }
        if (b.position.y < radius || b.position.y > height - radius) {
            b.velocity.y = -b.velocity.y;
        }
    }
    return true;
}

void paint() {
    EraseGraphics(BLACK);
    for (const Ball& b : balls) {
        FillColor = b.colour;
        FillCircle(b.position, radius, 0);
    }
    if (pointer.valid()) {
        LineColor = WHITE;
        DrawLineSeg(pointer.x - 2, pointer.y, pointer.x + 2, pointer.y);
        DrawLineSeg(pointer.x, pointer.y - 2, pointer.x, pointer.y + 2);
    }
    TextColor = paused ? YELLOW : WHITE;
    DrawTextAtCentreTop(paused ? "paused - space resumes" : "click: a ball, space: pause, q: quit");
}

void keyDown(char key) {
    switch (key) {
    case ' ':
        paused = !paused;
        break;
    case 'q':
    case 27: // Escape
        LeaveGraphics();
        break;
    case 100: // Left arrow (the same char as 'd')
    case 102: // Right arrow
        for (Ball& b : balls) {
            b.velocity.x += key == 100 ? -0.2 : 0.2;
        }
        break;
    }
    RequestRepaint(); // the timer repaints only while running
}

void buttonDown(int button, double x, double y) {
    if (button == 0) {
        addBall(x, y);
        RequestRepaint();
    }
}

void mouseMoved(double x, double y) {
    pointer = TypePoint(x, y);
    if (paused) {
        RequestRepaint();
    }
}

} // namespace

int main(int argc, char** argv) {
    InitGraphics("WOB example: timer", 480, 360, argc, argv);
    DefineUserCoordinates(0, 0, width, height);
    TextSizeInPixels = true; // the caption stays 14 pixels on any rectangle
    addBall(width / 2, height / 2);

    SetPaintFunction(paint);
    SetKeyPressFunction(keyDown);
    SetButtonDownFunction(buttonDown);
    SetMouseMovedFunction(mouseMoved);
    SetRegularTimerFunction(update, 0.04); // 25 ticks a second
    RunGraphics();                         // returns after LeaveGraphics

    printf("%zu balls after %ld ticks\n", balls.size(), ticks);
    return 0;
}
