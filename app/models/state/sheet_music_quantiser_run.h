#pragma once

#include "models/classes/midi.h"
#include "models/classes/sheet_music_item.h"
#include "models/classes/time_signature.h"

#include <QList>

#include <cstddef>
#include <optional>
#include <vector>

namespace kadenzo
{

// One run of the sheet-music quantiser over a whole song, bar by bar: the
// rules that snap each note's gap to a written value, and the state they
// carry from note to note (a flam's grace note even from bar to bar). The
// items written so far are `items`. Runs on the caller's thread.
class SheetMusicQuantiserRun
{
public:
    // Two lengths within this distance are the same written value.
    static constexpr double kTolerance = 0.01;

    // A bar's time signature as the rules read it.
    struct Signature
    {
        int numerator = 4;
        int denominator = 4;
        bool is68 = false;
        bool is128 = false;
        bool is64 = false;

        bool compound() const { return is68 || is128 || is64; }
        double length() const { return double(numerator) / double(denominator); }

        static Signature of(const TimeSignature& source);
    };

    QList<SheetMusicItem> items;

    // Writes a bar's notes, at their positions in the bar (in beats of the
    // signature's denominator).
    void bar(int index, const std::vector<const Midi*>& notes, const std::vector<double>& positions,
             const Signature& signature);
    void emptyBar(int index) { rest(1.0, 0.0, 0, index); }

private:
    void rest(double duration, double position, int beat, int barIndex);
    void rest(double duration, double position, int beat) { rest(duration, position, beat, m_bar); }
    void noteItem(double duration, double position, int beat);
    // Whether the rests up to `end` still need writing; marks them written.
    bool fill(double end);
    double lastDuration() const { return items.isEmpty() ? 0.0 : items.constLast().duration; }
    void note(std::size_t h);
    void leadingRests(double p, double q, double gap);
    void sameBeat(double p, double g, int a);
    void compoundRests(double remaining, double x);
    void laterBeat(double p, double q, double g, int a, int e, bool first);

    int m_bar = 0;
    Signature m_sig;
    const std::vector<const Midi*>* m_notes = nullptr;
    const std::vector<double>* m_positions = nullptr;
    const Midi* m_current = nullptr;
    qsizetype m_barFirstItem = 0;
    double m_groupMarker = 0.0;
    double m_groupEnd = 0.0;
    double m_filledTo = -1.0;
    // Survives from bar to bar: a grace note waits for its main hit.
    std::optional<double> m_flamPosition;
};

} // namespace kadenzo
