// The heads-up display: one status line per player along the top edge, on
// a dark backing that keeps it readable over whatever flies under it: the
// score at the left ("Player 1" and "Player 2" before it with two players),
// the spare lives as half-size copies of the ship, at the right a bar of
// the shot charge, and left of the bar the power-ups the player has, each
// with a bar of the time it has left (PowerUps.cpp). The charge bar stands
// for the whole capacity (hudPowerWidth units); its red part grows until
// one shot of the current type is paid for, and the green part beyond it
// shows the charge to spare. The lines' text is large enough to read in a
// 512 x 512 window, and the grid starts below the band the lines take
// (hudBandHeight).

#include "Source/GameInternal.h"
#include "Source/PowerUps.h"

#include <GL/glut.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const long chargeToCostColour = 0xFF9696C8;
const long chargeBeyondCostColour = 0x96FF96C8;
const long barFrameColour = 0x96FF96FF;
const long hudBackingColour = 0x000000C8;
const double hudTextSize = 20;   // capitals 8 pixels tall at 512 x 512, 11 with descenders
const double hudLineHeight = 28; // units from one player's line to the next

// The spare lives go out as copies of one half-size ship, in a few
// primitives rather than a few per ship.
void drawSpareLives(TypePolyList& shipCopy, int spareLives, double x, double y) {
    if (spareLives <= 0)
        return;
    TypePoint shipSizeUL, shipSizeLR;
    shipCopy.TransformByMatrix(ScaleMatrix(0.5, 0.5));
    shipCopy.boundingBox(shipSizeUL, shipSizeLR);
    double shipWidth = shipSizeLR.x - shipSizeUL.x;
    static std::vector<TypePoint> lifePoints;
    lifePoints.clear();
    TypePoint lifePoint(x, y);
    for (int k = 1; k <= spareLives; k++) {
        lifePoints.push_back(lifePoint);
        lifePoint.x += shipWidth + 5;
    }
    shipCopy.DisplayCopies(lifePoints.data(), nullptr, spareLives);
}

void drawChargeBar(const Player& player, double cost, double xmax, double yTop) {
    double x0 = xmax - 205;
    double scale = hudPowerWidth / player.currentCapacity;
    double charge = player.currentCharge;
    FillColor = RectangleColor = chargeToCostColour;
    FillRectangle(x0, yTop - 8, x0 + scale * std::min(cost, charge), yTop - 20);
    FillColor = RectangleColor = chargeBeyondCostColour;
    FillRectangle(x0 + scale * cost, yTop - 8, x0 + scale * std::max(cost, charge), yTop - 20);
    RectangleColor = barFrameColour;
    DrawRectangle(x0, yTop - 8, xmax - 5, yTop - 20);
}

} // namespace

double hudBandHeight() {
    int lines = std::max(playerCount, demoMode ? 2 : 1);
    return hudLineHeight * lines + 4;
}

void drawHUD() {
    double xmax = xMax(), ymax = yMax();
    FillColor = RectangleColor = hudBackingColour;
    FillRectangle(0, ymax, xmax, ymax - hudBandHeight());
    TypePolyList shipCopy; // reused for every player
    MyTextSize = hudTextSize;
    // The lives stand after the widest score line of the game, so that they
    // keep their place while the score grows.
    const char* widest = playerCount > 1 ? "Player 0   Score: 0000000" : "Score: 0000000";
    const double livesX = 5 + widthOfText(GLUT_STROKE_ROMAN, widest) + 25;
    for (int i = 0; i < playerCount; i++) {
        const Player& player = players[i];
        double yTop = ymax - hudLineHeight * i;

        char text[50];
        snprintf(text, sizeof text, "Score: %d", player.score);
        TextColor = GREEN;
        double x = 5;
        // With two players each line says whose it is.
        if (playerCount > 1) {
            char label[32];
            snprintf(label, sizeof label, "Player %d   ", i + 1);
            DrawTextLineAt(TypePoint(x, yTop - 20), label, 0);
            x += widthOfText(GLUT_STROKE_ROMAN, label);
        }
        DrawTextLineAt(TypePoint(x, yTop - 20), text, 0);

        if (player.lives <= 0)
            continue;
        if (TypePolyList* frame = player.graphic.currentPoly()) {
            shipCopy = *frame;
            drawSpareLives(shipCopy, player.lives - 1, livesX, yTop - 14);
        }
        if (const Shot* shot = shotRecord(player.currentShotType))
            drawChargeBar(player, shot->cost, xmax, yTop);
        drawPowerUpStatus(player, xmax - 215, yTop);
    }
}
