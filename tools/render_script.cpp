/*
 * Turns the text of a render script into steps sorted by sample. parseRenderScript strips comments
 * and splits each line into tokens, honouring double quotes. It hands the tokens to parseStep,
 * which reads the leading sample, dispatches on the command word and checks its arguments. Parsing
 * stops at the first bad line.
 */
#include "tools/render_script.h"

#include "tools/failure_reason.h"

#include <algorithm>

namespace {
bool parseInteger(const juce::String& token, juce::int64& value)
{
    // Only digits are allowed, so signs are refused: "-5" and "+5" fail, while "0" passes.
    if (token.isEmpty() || !token.containsOnly("0123456789"))
        return false;
    value = token.getLargeIntValue();
    return true;
}

bool parseNumber(const juce::String& token, double& value)
{
    // Admits decimal and exponent forms such as "0.5", "-1" or "1e-3". Only the characters are
    // checked here; the value itself comes from getDoubleValue.
    if (token.isEmpty() || !token.containsOnly("0123456789.-+eE"))
        return false;
    value = token.getDoubleValue();
    return true;
}

bool parseStep(const juce::StringArray& tokens, RenderStep& step, juce::String& problem)
{
    if (tokens.size() < 2 || !parseInteger(tokens[0], step.sample)) {
        return fail(problem, "expected '<sample> <command> ...'");
    }

    const auto& command = tokens[1];
    const int argumentCount = tokens.size() - 2;

    if (command == "tempo") {
        step.kind = RenderStep::Kind::tempo;
        if (argumentCount != 1 || !parseNumber(tokens[2], step.number) || step.number <= 0.0)
            return fail(problem, "tempo needs one positive number");
        return true;
    }
    if (command == "timesig") {
        step.kind = RenderStep::Kind::timeSignature;
        juce::int64 numerator = 0, denominator = 0;
        // Both parts must be whole numbers from 1 to 64, so "7 8" passes while "0 4" and "4 128"
        // fail.
        if (argumentCount != 2 || !parseInteger(tokens[2], numerator) || !parseInteger(tokens[3], denominator) ||
            numerator < 1 || numerator > 64 || denominator < 1 || denominator > 64)
            return fail(problem, "timesig needs a numerator and a denominator from 1 to 64");
        step.numerator = (int)numerator;
        step.denominator = (int)denominator;
        return true;
    }
    if (command == "play" || command == "stop") {
        step.kind = command == "play" ? RenderStep::Kind::play : RenderStep::Kind::stop;
        if (argumentCount != 0)
            return fail(problem, command + " takes no arguments");
        return true;
    }
    if (command == "midi") {
        step.kind = RenderStep::Kind::midi;
        if (argumentCount < 1)
            return fail(problem, "midi needs at least one byte");
        for (int i = 2; i < tokens.size(); ++i) {
            const auto& token = tokens[i];
            // Each byte is one or two hex digits: "9" gives 0x09, "7F" gives 0x7F, and "100" is
            // refused.
            if (token.length() > 2 || !token.containsOnly("0123456789abcdefABCDEF"))
                return fail(problem, "midi bytes are written as one or two hex digits: " + token);
            const auto byte = (juce::uint8)token.getHexValue32();
            step.bytes.append(&byte, 1);
        }
        return true;
    }
    if (command == "param") {
        step.kind = RenderStep::Kind::parameter;
        // The key is tokens[2] and the value tokens[3]. A quoted key may hold spaces, as in 0
        // param "Master Volume" 0.5.
        if (argumentCount != 2 || !parseNumber(tokens[3], step.number) || step.number < 0.0 || step.number > 1.0)
            return fail(problem, "param needs a parameter and a normalised value from 0 to 1");
        step.parameter = tokens[2];
        return true;
    }

    return fail(problem, "unknown command '" + command + "'");
}
} // namespace

bool parseRenderScript(const juce::String& text, RenderScript& script, juce::String& error)
{
    // Steps from an earlier parse are dropped first. On an error, the script keeps only the steps
    // read before the bad line.
    script.steps.clear();
    juce::StringArray lines;
    lines.addLines(text);

    for (int lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const auto line = lines[lineIndex].upToFirstOccurrenceOf("#", false, false).trim();
        if (line.isEmpty())
            continue;

        juce::StringArray tokens;
        tokens.addTokens(line, " \t", "\"");
        tokens.removeEmptyStrings();
        for (auto& token : tokens)
            token = token.unquoted();

        RenderStep step;
        juce::String problem;
        if (!parseStep(tokens, step, problem)) {
            // Line numbers count from 1 and include blank and comment lines, so they match the
            // file.
            error = "line " + juce::String(lineIndex + 1) + ": " + problem;
            return false;
        }
        script.steps.push_back(std::move(step));
    }

    // The sort is stable, so steps at the same sample keep the script's order. renderOffline
    // relies on this sorted order to walk the steps once.
    std::stable_sort(script.steps.begin(), script.steps.end(),
                     [](const RenderStep& a, const RenderStep& b) { return a.sample < b.sample; });
    return true;
}
