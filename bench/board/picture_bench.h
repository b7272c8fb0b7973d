#pragma once
class BoardCanvas;
class BoardCore;
class QImage;

// Prints the picture figures of the board; the page should hold the busy
// page of the benchmark, whose full repaint took repaintMs.
void BenchPictures(BoardCore& core, BoardCanvas& canvas, QImage& window, double repaintMs);
