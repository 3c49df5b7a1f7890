// The heads-up display: one status line per player along the top edge, 20
// units apart: the score at the left, the spare lives as half-size copies
// of the ship, and at the right a bar of the shot charge. The bar stands
// for the whole capacity (hudPowerWidth units); its red part grows until
// one shot of the current type is paid for, and the green part beyond it
// shows the charge to spare. With two players, "Player 1" and "Player 2"
// stand left of the bars.

#include "Source/GameInternal.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const long chargeToCostColour = 0xFF9696C8;
const long chargeBeyondCostColour = 0x96FF96C8;
const long barFrameColour = 0x96FF96FF;

// The spare lives go out as copies of one half-size ship, in a few
// primitives rather than a few per ship.
void drawSpareLives(TypePolyList& shipCopy, int spareLives, double y) {
    if (spareLives <= 0)
        return;
    TypePoint shipSizeUL, shipSizeLR;
    shipCopy.TransformByMatrix(ScaleMatrix(0.5, 0.5));
    shipCopy.boundingBox(shipSizeUL, shipSizeLR);
    double shipWidth = shipSizeLR.x - shipSizeUL.x;
    static std::vector<TypePoint> lifePoints;
    lifePoints.clear();
    TypePoint lifePoint(110, y);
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
    FillRectangle(x0, yTop - 5, x0 + scale * std::min(cost, charge), yTop - 15);
    FillColor = RectangleColor = chargeBeyondCostColour;
    FillRectangle(x0 + scale * cost, yTop - 5, x0 + scale * std::max(cost, charge), yTop - 15);
    RectangleColor = barFrameColour;
    DrawRectangle(x0, yTop - 5, xmax - 5, yTop - 15);
}

} // namespace

void drawHUD() {
    double xmax = xMax(), ymax = yMax();
    TypePolyList shipCopy; // reused for every player
    for (int i = 0; i < playerCount; i++) {
        const Player& player = players[i];
        double yTop = ymax - 20 * i;

        char text[50];
        snprintf(text, sizeof text, "Score: %d", player.score);
        TextColor = GREEN;
        MyTextSize = 12;
        DrawTextLineAt(TypePoint(5, yTop - 15), text, 0);

        // With two players each line says whose it is, left of its bar.
        if (playerCount > 1) {
            char label[20];
            snprintf(label, sizeof label, "Player %d", i + 1);
            DrawTextLineAt(TypePoint(xmax - 215, yTop - 15), label, 1);
        }

        if (player.lives <= 0)
            continue;
        if (TypePolyList* frame = player.graphic.currentPoly()) {
            shipCopy = *frame;
            drawSpareLives(shipCopy, player.lives - 1, yTop - 10);
        }
        if (const Shot* shot = shotRecord(player.currentShotType))
            drawChargeBar(player, shot->cost, xmax, yTop);
    }
}
