#pragma once
// The rules of the answer state that need nothing but the board and the answer lines: what a
// tap may enter, the move code it enters, which line a move matches, when a line is finished,
// the check test, and the defender's reply played on the board. The board screen's AnswerMgr
// calls these, and so does every tool that replays a work as the app plays it.

#include <string>
#include <vector>

namespace velmora {

class KomaMc;
class MainBoard;

namespace AnswerRules {

bool isBanjo(int x, int y);  // (x, y) is a square of the board
bool isSentekoma(const std::string& xybn);
bool isFromKomadai(const std::string& selectionXybn);

// The selected piece may go to (x, y): another square of the board, not one of the attacker's,
// not a defender's for a piece from the hand, and one its movement rules reach.
bool isPlaceKoma(const MainBoard& board, const std::string& selectionXybn, const KomaMc* selectionKoma, int x, int y);

// A move of the selected piece to rank y may promote: in or out of the far zone, a kind that
// promotes, from the board, not yet promoted.
bool isKomanari(const std::string& selectionXybn, int selectionKomaKindNumber, int y);

// The move code that a move of the selected piece to (x, y) enters.
std::string getAnsInfo(const std::string& selectionXybn, int selectionKomaKindNumber, int x, int y, bool naruFlg);

// The line (from 1) that the move ansInfo, the progress-th of the attempt, matches; 0 for none.
// Per ply: the lines' moves at this ply are compared in stored order, the first equal one wins,
// and the walk ends at the first line without a move there. wholeLine (the table's arrayFlg
// after a match) compares every move played so far, ansproHands, instead.
int getHandCollect(const std::vector<std::vector<std::string>>& answerHand, int answerKindCnt, int progress,
                   const std::string& ansInfo, bool wholeLine, const std::vector<std::string>& ansproHands);

// After the progress-th move of the attempt, the line (its moves and the trailing "") is played
// out.
bool isFinish(const std::vector<std::string>& line, int progress);

// An attacker piece on the board whose movement rules reach the defender's king (km39).
bool isOuteByKoma(const MainBoard& board, const KomaMc& koma);
bool isOute(const MainBoard& board);

// The attacker's move of the selected piece to (x, y): a defender piece there goes to the
// attacker's hand, the piece is placed, and the hands are counted again. Promotion follows apart.
void takeUpKoma(MainBoard& board, int x, int y);
void placeKoma(MainBoard& board, KomaMc& selectionKoma, int x, int y);

// A defender reply that lands on an attacker piece sends it to the defender's hand.
void doSenteKomatori(MainBoard& board, const std::string& gyokukataAnsHand);
// Plays a defender reply: the capture, then the defender's piece found on the square the code
// starts from ("0" and the kind digit for a drop). False, after the capture, when none is there.
bool moveGyokukataKoma(MainBoard& board, const std::string& reply);

}  // namespace AnswerRules

}  // namespace velmora
