// Draws the sensor set's Lottie animations as JSON: the battery page's
// opening (the set settles from its floating pose into a row: sticks
// upright on the left, the two foot sensors on the right, below where the
// page puts each battery glyph), the haptics page's opening (the sticks
// cross in the middle inside a ring, the foot sensors slide away) and the
// three vibrations of the haptics levels (the crossed sticks shake, waves
// run out from them; softer to harder), the hub's floating set (the pieces
// drift up and turn a little; the hub plays it forward and backward), the
// foot page's opening (the sticks and the left foot sensor leave, the
// right one comes to rest on a foot on its pedal) and its heel animation
// (the foot rolls onto its toes, the heel lifting). All share one 412 × 856
// canvas, whose top 130 lie above the pages' design frame.
//
// Usage: kadenzo_draw_sensor_animations <output folder>
// writes volantix-battery.json, volantix-haptics.json, vibration-soft.json,
// vibration-medium.json, vibration-hard.json, volantix-floating.json,
// volantix-foot.json and volantix-heel.json there.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using json = nlohmann::ordered_json;

// Whole numbers: the decoders read these as integers.
constexpr int kWidth = 412;
constexpr int kHeight = 856;
constexpr int kFrameRate = 60;

struct Colour
{
    double r;
    double g;
    double b;
};

constexpr Colour hex(unsigned value)
{
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

json colour(Colour c)
{
    return json::array({c.r, c.g, c.b, 1.0});
}

json fixed(json value)
{
    return {{"a", 0}, {"k", std::move(value)}};
}

// One key of an animated property at frame `t`.
struct Key
{
    double t;
    json value;
};

// Eased from key to key (slow in, slow out), or linear.
json keyed(const std::vector<Key>& keys, bool linear = false)
{
    if (keys.size() == 1)
    {
        return fixed(keys.front().value);
    }
    json frames = json::array();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        json frame = {{"t", keys[i].t},
                      {"s", keys[i].value.is_array() ? keys[i].value : json::array({keys[i].value})}};
        if (i + 1 < keys.size())
        {
            frame["o"] = {{"x", {linear ? 0.0 : 0.42}}, {"y", {linear ? 0.0 : 0.0}}};
            frame["i"] = {{"x", {linear ? 1.0 : 0.58}}, {"y", {1.0}}};
        }
        frames.push_back(frame);
    }
    return {{"a", 1}, {"k", frames}};
}

json point(double x, double y)
{
    return json::array({x, y});
}

json groupTransform()
{
    return {
        {"ty", "tr"},    {"p", fixed(point(0, 0))}, {"a", fixed(point(0, 0))}, {"s", fixed(point(100, 100))},
        {"r", fixed(0)}, {"o", fixed(100)},         {"sk", fixed(0)},          {"sa", fixed(0)}};
}

json rect(double cx, double cy, double w, double h, double radius)
{
    return {
        {"ty", "rc"}, {"d", 1}, {"p", fixed(point(cx, cy))}, {"s", fixed(point(w, h))}, {"r", fixed(radius)}};
}

json ellipse(double cx, double cy, double w, double h)
{
    return {{"ty", "el"}, {"d", 1}, {"p", fixed(point(cx, cy))}, {"s", fixed(point(w, h))}};
}

json polygon(const std::vector<std::pair<double, double>>& points)
{
    json in = json::array();
    json vertices = json::array();
    for (const auto& [x, y] : points)
    {
        in.push_back(point(0, 0));
        vertices.push_back(point(x, y));
    }
    return {{"ty", "sh"}, {"ks", fixed({{"i", in}, {"o", in}, {"v", vertices}, {"c", true}})}};
}

json fill(Colour c, double opacity = 100)
{
    return {{"ty", "fl"}, {"c", fixed(colour(c))}, {"o", fixed(opacity)}, {"r", 1}};
}

json stroke(Colour c, double width, json opacity = fixed(100))
{
    return {{"ty", "st"},
            {"c", fixed(colour(c))},
            {"o", std::move(opacity)},
            {"w", fixed(width)},
            {"lc", 2},
            {"lj", 2},
            {"ml", 4}};
}

// A linear (type 1) or radial (type 2) gradient from `from` to `to`, with
// the alphas at both ends.
json gradient(int type, json from, json to, Colour a, Colour b, double alphaA = 1, double alphaB = 1)
{
    return {
        {"ty", "gf"},
        {"o", fixed(100)},
        {"r", 1},
        {"t", type},
        {"s", fixed(std::move(from))},
        {"e", fixed(std::move(to))},
        {"g",
         {{"p", 2}, {"k", fixed(json::array({0, a.r, a.g, a.b, 1, b.r, b.g, b.b, 0, alphaA, 1, alphaB}))}}}};
}

// A group of shapes with their paint, topmost first.
json group(json items)
{
    items.push_back(groupTransform());
    return {{"ty", "gr"}, {"it", std::move(items)}};
}

struct Animation
{
    int frames;
    json layers = json::array();
    int next = 1;

    // Adds a shape layer under the layers added before.
    void add(const std::string& name, json shapes, json position, json rotation = fixed(0),
             json opacity = fixed(100), json scale = fixed(point(100, 100)))
    {
        json transform = {{"o", std::move(opacity)},
                          {"r", std::move(rotation)},
                          {"p", std::move(position)},
                          {"a", fixed(json::array({0, 0, 0}))},
                          {"s", std::move(scale)}};
        layers.push_back({{"ddd", 0},
                          {"ind", next++},
                          {"ty", 4},
                          {"nm", name},
                          {"sr", 1},
                          {"ks", transform},
                          {"ao", 0},
                          {"shapes", std::move(shapes)},
                          {"ip", 0},
                          {"op", frames + 1},
                          {"st", 0},
                          {"bm", 0}});
    }

    json document(const std::string& name) const
    {
        return {{"v", "5.7.4"},
                {"fr", kFrameRate},
                {"ip", 0},
                {"op", frames},
                {"w", kWidth},
                {"h", kHeight},
                {"nm", name},
                {"ddd", 0},
                {"assets", json::array()},
                {"layers", layers},
                {"markers", json::array()}};
    }
};

const Colour kGraphite = hex(0x2B3038);
const Colour kGraphiteLight = hex(0x4A525E);
const Colour kRubber = hex(0x181B20);
const Colour kOrange = hex(0xFF7F00);
const Colour kLed = hex(0x38C7FF);
const Colour kBlue = hex(0x007FD5);
const Colour kBead = hex(0xE9E3D7);
const Colour kWhite = hex(0xFFFFFF);
const Colour kBlack = hex(0x000000);

// A drumstick 200 long about its centre, butt up: a tapered graphite shaft
// with a light bead at the tip, a rubber grip and the sensor housing near
// the butt with its orange button and status light.
json stickShapes()
{
    json shapes = json::array();
    shapes.push_back(group({rect(-2.2, -8, 2.2, 150, 1.1), fill(kWhite, 24)})); // gloss
    shapes.push_back(group({ellipse(0, -74, 3.2, 3.2), fill(kLed)}));           // status light
    shapes.push_back(group({ellipse(0, -60, 7, 7), fill(kOrange)}));            // button
    shapes.push_back(group({ellipse(0, -60, 10.5, 10.5), fill(kRubber)}));      // button well
    shapes.push_back(group({rect(0, -66, 18, 42, 6),                            // housing
                            gradient(1, point(-9, 0), point(9, 0), kGraphiteLight, kGraphite)}));
    shapes.push_back(group({rect(0, -20, 13.4, 26, 3), fill(kRubber)}));               // grip
    shapes.push_back(group({ellipse(0, 95, 8.5, 13), fill(kBead)}));                   // tip bead
    shapes.push_back(group({polygon({{-6.7, -98}, {6.7, -98}, {3.6, 92}, {-3.6, 92}}), // shaft
                            gradient(1, point(-7, 0), point(7, 0), hex(0x3C434D), hex(0x1D2127))}));
    shapes.push_back(group({ellipse(0, -98, 13.4, 6), fill(kGraphite)})); // butt cap
    return shapes;
}

// A foot sensor about its centre: a rounded graphite puck with a lighter
// face, the orange ring of its button, a status light and its strap.
json footShapes()
{
    json shapes = json::array();
    shapes.push_back(group({rect(0, -23, 52, 2.6, 1.3), fill(kWhite, 20)})); // gloss
    shapes.push_back(group({ellipse(24, -15, 4, 4), fill(kLed)}));           // status light
    shapes.push_back(group({ellipse(-2, 0, 20, 20), stroke(kOrange, 2.5)})); // button ring
    shapes.push_back(group({ellipse(-2, 0, 11, 11), fill(kRubber)}));
    shapes.push_back(group({rect(0, -1, 64, 40, 12), fill(hex(0x3A414B))})); // face
    shapes.push_back(group({rect(0, 0, 80, 54, 16),                          // body
                            gradient(1, point(0, -27), point(0, 27), hex(0x4B535F), hex(0x22262C))}));
    shapes.push_back(group({rect(0, 0, 104, 18, 6), fill(kRubber)})); // strap
    return shapes;
}

json shadowShapes(double w, double h)
{
    return json::array(
        {group({ellipse(0, 0, w, h), gradient(2, point(0, 0), point(w / 2, 0), kBlack, kBlack, 0.22, 0.0)})});
}

// The light behind the set on the page's grey.
void addBackdrop(Animation& animation, double cx, double cy, json opacity)
{
    animation.add("backdrop",
                  json::array({group({ellipse(0, 0, 440, 440),
                                      gradient(2, point(0, 0), point(220, 0), kWhite, kWhite, 0.95, 0.0)})}),
                  fixed(json::array({cx, cy, 0})), fixed(0), std::move(opacity));
}

json at(double x, double y)
{
    return json::array({x, y, 0});
}

// Where the set's pieces stand: the sticks (centre, angle) and the feet.
struct Pose
{
    double stickAX, stickAY, stickAAngle;
    double stickBX, stickBY, stickBAngle;
    double leftFootX, leftFootY;
    double rightFootX, rightFootY;
};

// As the hub shows the set, floating: the sticks slanted on the left half,
// the foot sensors on the right.
constexpr Pose kFloating{135, 500, -25, 185, 480, -12, 300, 560, 345, 420};
// The battery page's row, each piece below its glyph.
constexpr Pose kBatteryRow{120, 705, -3, 194, 705, 3, 344, 650, 344, 528};
// The haptics page's cross, above the knob panel.
constexpr double kCrossX = 206;
constexpr double kCrossY = 440;
constexpr double kCrossAngle = 32;
constexpr double kRingSize = 236;

void writeFile(const std::string& path, const json& document)
{
    std::ofstream out(path, std::ios::binary);
    out << document.dump();
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

json batteryAnimation()
{
    const int end = 102; // 1700 ms
    Animation a{end};
    const Pose from = kFloating;
    const Pose to = kBatteryRow;
    const double settle = 84;
    a.add("stick A", stickShapes(),
          keyed({{0, at(from.stickAX, from.stickAY)}, {settle, at(to.stickAX, to.stickAY)}}),
          keyed({{0, from.stickAAngle}, {settle, to.stickAAngle}}));
    a.add("stick B", stickShapes(),
          keyed({{6, at(from.stickBX, from.stickBY)}, {settle + 6, at(to.stickBX, to.stickBY)}}),
          keyed({{6, from.stickBAngle}, {settle + 6, to.stickBAngle}}));
    a.add("left foot", footShapes(),
          keyed({{4, at(from.leftFootX, from.leftFootY)}, {settle + 4, at(to.leftFootX, to.leftFootY)}}),
          keyed({{4, -8}, {settle + 4, 0}}));
    a.add(
        "right foot", footShapes(),
        keyed({{10, at(from.rightFootX, from.rightFootY)}, {settle + 10, at(to.rightFootX, to.rightFootY)}}),
        keyed({{10, 6}, {settle + 10, 0}}));
    // Shadows grow and darken as the pieces come down to the floor.
    const auto shadow = [&](const std::string& name, double w, double h, double x0, double y0, double x1,
                            double y1, double delay)
    {
        a.add(name, shadowShapes(w, h), keyed({{delay, at(x0, y0)}, {settle + delay, at(x1, y1)}}), fixed(0),
              keyed({{delay, 25}, {settle + delay, 100}}),
              keyed({{delay, point(60, 60)}, {settle + delay, point(100, 100)}}));
    };
    shadow("stick A shadow", 40, 16, from.stickAX, from.stickAY + 150, to.stickAX + 4, to.stickAY + 104, 0);
    shadow("stick B shadow", 40, 16, from.stickBX, from.stickBY + 150, to.stickBX + 4, to.stickBY + 104, 6);
    shadow("left foot shadow", 110, 26, from.leftFootX, from.leftFootY + 90, to.leftFootX + 3,
           to.leftFootY + 34, 4);
    shadow("right foot shadow", 110, 26, from.rightFootX, from.rightFootY + 90, to.rightFootX + 3,
           to.rightFootY + 34, 10);
    addBackdrop(a, 240, 620, keyed({{0, 40}, {end, 100}}));
    return a.document("volantix-battery");
}

// The crossed sticks and the ring about them.
void addCross(Animation& a, json stickARotation, json stickBRotation, json stickAPosition,
              json stickBPosition, json ringTrim, json ringOpacity)
{
    a.add("stick A", stickShapes(), std::move(stickAPosition), std::move(stickARotation));
    a.add("stick B", stickShapes(), std::move(stickBPosition), std::move(stickBRotation));
    json ring = json::array(
        {group({ellipse(0, 0, kRingSize, kRingSize), std::move(ringTrim), stroke(kBlue, 2.5, fixed(55))}),
         group({ellipse(0, 0, kRingSize + 26, kRingSize + 26), stroke(kBlue, 1, fixed(20))}),
         group({ellipse(0, 0, kRingSize, kRingSize),
                gradient(2, point(0, 0), point(kRingSize / 2, 0), kBlue, kBlue, 0.0, 0.10)})});
    a.add("ring", std::move(ring), fixed(at(kCrossX, kCrossY)), fixed(-90), std::move(ringOpacity));
}

json trimPath(json end)
{
    return {{"ty", "tm"}, {"s", fixed(0)}, {"e", std::move(end)}, {"o", fixed(0)}, {"m", 1}};
}

json hapticsAnimation()
{
    const int end = 102;
    Animation a{end};
    const Pose from = kFloating;
    const double cross = 78;
    addCross(a, keyed({{0, from.stickAAngle}, {cross, kCrossAngle}}),
             keyed({{4, from.stickBAngle}, {cross + 4, -kCrossAngle}}),
             keyed({{0, at(from.stickAX, from.stickAY)}, {cross, at(kCrossX, kCrossY)}}),
             keyed({{4, at(from.stickBX, from.stickBY)}, {cross + 4, at(kCrossX, kCrossY)}}),
             trimPath(keyed({{50, 0}, {end, 100}})), keyed({{40, 0}, {60, 100}}));
    // The foot sensors leave to the right.
    a.add("left foot", footShapes(), keyed({{0, at(from.leftFootX, from.leftFootY)}, {60, at(500, 600)}}),
          keyed({{0, -8}, {60, 20}}), keyed({{20, 100}, {60, 0}}));
    a.add("right foot", footShapes(), keyed({{0, at(from.rightFootX, from.rightFootY)}, {60, at(520, 380)}}),
          keyed({{0, 6}, {60, 24}}), keyed({{20, 100}, {60, 0}}));
    a.add("shadow", shadowShapes(180, 30), keyed({{0, at(190, 650)}, {cross, at(kCrossX, kCrossY + 150)}}),
          fixed(0), keyed({{0, 30}, {cross, 90}}));
    addBackdrop(a, kCrossX, kCrossY, keyed({{0, 40}, {end, 100}}));
    return a.document("volantix-haptics");
}

// A vibration: `amplitude` degrees of shake, `cycles` shakes over the 750
// ms, `waves` waves running out on each side.
json vibrationAnimation(const std::string& name, double amplitude, int cycles, int waves)
{
    const int end = 45; // 750 ms
    Animation a{end};
    // The waves: arcs on both sides of the cross, growing and fading out.
    for (int wave = 0; wave < waves; ++wave)
    {
        const double start = wave * (end * 0.55 / std::max(1, waves));
        const double stop = std::min(double(end), start + end * 0.6);
        for (int side = 0; side < 2; ++side)
        {
            // An arc of a quarter circle about the cross.
            json arc = group({ellipse(0, 0, kRingSize + 20, kRingSize + 20), trimPath(fixed(25)),
                              stroke(kBlue, 3.0 + amplitude * 0.3, fixed(100))});
            arc["it"][1]["o"] = fixed(side == 0 ? 225 : 45); // centred on the left or right
            a.add("wave", json::array({arc}), fixed(at(kCrossX, kCrossY)), fixed(0),
                  keyed({{start, 0}, {start + 4, 80}, {stop, 0}}),
                  keyed({{start, point(100, 100)},
                         {stop, point(100 + 12 * (wave + 1), 100 + 12 * (wave + 1))}}));
        }
    }
    // The shake: the sticks swing about their crossing, dying away.
    std::vector<Key> swingA;
    std::vector<Key> swingB;
    const int steps = cycles * 2;
    for (int i = 0; i <= steps; ++i)
    {
        const double t = end * 0.85 * i / steps;
        const double decay = 1.0 - double(i) / steps;
        const double offset = (i == 0 || i == steps) ? 0.0 : amplitude * decay * (i % 2 == 0 ? -1.0 : 1.0);
        swingA.push_back({t, kCrossAngle + offset});
        swingB.push_back({t, -kCrossAngle - offset});
    }
    addCross(a, keyed(swingA), keyed(swingB), fixed(at(kCrossX, kCrossY)), fixed(at(kCrossX, kCrossY)),
             trimPath(fixed(100)), fixed(100));
    a.add("shadow", shadowShapes(180, 30), fixed(at(kCrossX, kCrossY + 150)), fixed(0), fixed(90));
    addBackdrop(a, kCrossX, kCrossY, fixed(100));
    return a.document(name);
}

// The hub's floating set at the start and at the end of its run: the
// sticks on the left half, the foot sensors on the right, below the
// markers' circles.
constexpr Pose kFloatLow{112, 528, -22, 170, 500, -9, 300, 596, 322, 470};
constexpr Pose kFloatHigh{116, 512, -18, 174, 482, -12, 304, 582, 318, 452};

json floatingAnimation()
{
    const int end = 102; // 1700 ms
    Animation a{end};
    const Pose from = kFloatLow;
    const Pose to = kFloatHigh;
    a.add("stick A", stickShapes(),
          keyed({{0, at(from.stickAX, from.stickAY)}, {end, at(to.stickAX, to.stickAY)}}),
          keyed({{0, from.stickAAngle}, {end, to.stickAAngle}}));
    a.add("stick B", stickShapes(),
          keyed({{0, at(from.stickBX, from.stickBY)}, {end, at(to.stickBX, to.stickBY)}}),
          keyed({{0, from.stickBAngle}, {end, to.stickBAngle}}));
    a.add("left foot", footShapes(),
          keyed({{0, at(from.leftFootX, from.leftFootY)}, {end, at(to.leftFootX, to.leftFootY)}}),
          keyed({{0, -8}, {end, -3}}));
    a.add("right foot", footShapes(),
          keyed({{0, at(from.rightFootX, from.rightFootY)}, {end, at(to.rightFootX, to.rightFootY)}}),
          keyed({{0, 6}, {end, 10}}));
    // The shadows stay on the floor and shrink as the pieces rise.
    const auto shadow = [&](const std::string& name, double w, double x, double y)
    {
        a.add(name, shadowShapes(w, 18), fixed(at(x, y)), fixed(0), keyed({{0, 80}, {end, 55}}),
              keyed({{0, point(100, 100)}, {end, point(86, 86)}}));
    };
    shadow("sticks shadow", 150, 150, 660);
    shadow("feet shadow", 130, 312, 664);
    addBackdrop(a, 206, 520, fixed(100));
    return a.document("volantix-floating");
}

// `items` moved to (x, y), turned and scaled (in per cent) as one group.
json placed(json items, double x, double y, double rotation, double scale)
{
    json transform = groupTransform();
    transform["p"] = fixed(point(x, y));
    transform["r"] = fixed(rotation);
    transform["s"] = fixed(point(scale, scale));
    items.push_back(transform);
    return {{"ty", "gr"}, {"it", std::move(items)}};
}

// Where the foot stands on the foot page: its toe, the sole on the pedal.
constexpr double kToeX = 306;
constexpr double kToeY = 400;
// The foot sensor on the shoe, relative to the toe.
constexpr double kSensorX = -92;
constexpr double kSensorY = -58;
constexpr double kSensorAngle = -18;
constexpr double kSensorScale = 110;

// A foot in a shoe, side view, the toe at the origin and the sole on y = 0,
// with the shin rising out of the frame; `withSensor` straps the foot
// sensor onto the shoe.
json footAndShoe(bool withSensor)
{
    json shapes = json::array();
    if (withSensor)
    {
        shapes.push_back(placed(footShapes(), kSensorX, kSensorY, kSensorAngle, kSensorScale));
    }
    shapes.push_back(group({polygon({{-196, -2}, {8, -2}, {8, 4}, {-196, 4}}), fill(hex(0xF4F4F4))})); // sole
    shapes.push_back(group({polygon({{-150, -40}, {-60, -36}, {-20, -20}, {-150, -18}}), fill(kWhite, 18)}));
    shapes.push_back(group({polygon({{10, -2},
                                     {-188, -2},
                                     {-198, -22},
                                     {-190, -62},
                                     {-150, -76},
                                     {-108, -72},
                                     {-52, -46},
                                     {-6, -34},
                                     {12, -18}}),
                            gradient(1, point(0, -76), point(0, 0), hex(0x3E4652), hex(0x1F242B))})); // shoe
    shapes.push_back(
        group({polygon({{-182, -66}, {-112, -70}, {-102, -212}, {-178, -212}}),
               gradient(1, point(-182, 0), point(-100, 0), hex(0x2F4A66), hex(0x22384F))})); // shin
    return shapes;
}

// The pedal under the foot, its hinge at the heel.
json pedalShapes()
{
    return json::array({group({rect(-94, 10, 220, 12, 4),
                               gradient(1, point(0, 4), point(0, 16), hex(0xB9C0C8), hex(0x7D858F))}),
                        group({ellipse(-196, 14, 16, 16), fill(hex(0x59616B))}),
                        group({rect(-94, 30, 250, 8, 4), fill(hex(0x2B3038))})});
}

json footAnimation()
{
    const int end = 102; // 1700 ms
    Animation a{end};
    const Pose from = kFloatHigh;
    // The sticks and the left foot sensor leave.
    a.add("stick A", stickShapes(), keyed({{0, at(from.stickAX, from.stickAY)}, {50, at(-120, 460)}}),
          keyed({{0, from.stickAAngle}, {50, -60}}), keyed({{10, 100}, {50, 0}}));
    a.add("stick B", stickShapes(), keyed({{4, at(from.stickBX, from.stickBY)}, {54, at(-90, 430)}}),
          keyed({{4, from.stickBAngle}, {54, -55}}), keyed({{14, 100}, {54, 0}}));
    a.add("left foot", footShapes(), keyed({{0, at(from.leftFootX, from.leftFootY)}, {50, at(520, 640)}}),
          keyed({{0, -3}, {50, 25}}), keyed({{10, 100}, {50, 0}}));
    // The right one comes to rest on the shoe.
    const double sensorX = kToeX + kSensorX;
    const double sensorY = kToeY + kSensorY;
    a.add("right foot", footShapes(),
          keyed({{0, at(from.rightFootX, from.rightFootY)}, {80, at(sensorX, sensorY)}}),
          keyed({{0, 10}, {80, kSensorAngle}}), fixed(100),
          keyed({{0, point(100, 100)}, {80, point(kSensorScale, kSensorScale)}}));
    // The foot and its pedal rise into place.
    a.add("foot", footAndShoe(false), keyed({{30, at(kToeX, kToeY + 60)}, {90, at(kToeX, kToeY)}}), fixed(0),
          keyed({{30, 0}, {80, 100}}));
    a.add("pedal", pedalShapes(), keyed({{30, at(kToeX, kToeY + 60)}, {90, at(kToeX, kToeY)}}), fixed(0),
          keyed({{30, 0}, {80, 100}}));
    a.add("shadow", shadowShapes(300, 30), fixed(at(kToeX - 90, kToeY + 48)), fixed(0),
          keyed({{40, 0}, {90, 90}}));
    addBackdrop(a, 206, 360, fixed(100));
    return a.document("volantix-foot");
}

json heelAnimation()
{
    const int end = 45; // 750 ms
    Animation a{end};
    // Heel down at the start (the foot page's last frame), up at the end.
    a.add("foot", footAndShoe(true), fixed(at(kToeX, kToeY)), keyed({{0, 0}, {end, 16}}));
    // The lift shown by an orange arrow behind the heel.
    a.add("lift",
          json::array({group({polygon({{0, -16}, {10, -2}, {4, -2}, {4, 14}, {-4, 14}, {-4, -2}, {-10, -2}}),
                              fill(kOrange)})}),
          keyed({{0, at(kToeX - 222, kToeY - 20)}, {end, at(kToeX - 222, kToeY - 74)}}), fixed(0),
          keyed({{0, 0}, {12, 100}}));
    a.add("pedal", pedalShapes(), fixed(at(kToeX, kToeY)));
    a.add("shadow", shadowShapes(300, 30), fixed(at(kToeX - 90, kToeY + 48)), fixed(0), fixed(90));
    addBackdrop(a, 206, 360, fixed(100));
    return a.document("volantix-heel");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    writeFile(folder + "/volantix-battery.json", batteryAnimation());
    writeFile(folder + "/volantix-haptics.json", hapticsAnimation());
    writeFile(folder + "/vibration-soft.json", vibrationAnimation("vibration-soft", 1.5, 3, 1));
    writeFile(folder + "/vibration-medium.json", vibrationAnimation("vibration-medium", 3.0, 4, 2));
    writeFile(folder + "/vibration-hard.json", vibrationAnimation("vibration-hard", 5.0, 6, 3));
    writeFile(folder + "/volantix-floating.json", floatingAnimation());
    writeFile(folder + "/volantix-foot.json", footAnimation());
    writeFile(folder + "/volantix-heel.json", heelAnimation());
    return 0;
}
