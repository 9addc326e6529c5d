/*
 * Checks a rendered image against a stored PNG, or writes it as the new reference when the
 * environment asks for that. When comparing, the image is first brought to the reference's pixel
 * format, and then the largest per-channel difference decides the result. On failure the actual
 * rendering is saved to the temporary folder, and its path goes into the message.
 */
#include "tests/editor/support/reference_image.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace tromvelix::test {

namespace {

juce::File referenceFile(const std::string& name)
{
    return juce::File(TROMVELIX_EDITOR_REFERENCE_DIR).getChildFile(juce::String(name) + ".png");
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // Each write starts from a fresh file: the directory may not exist yet, and a JUCE
    // FileOutputStream on an existing file appends, which would leave the old bytes ahead of the
    // new PNG.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

} // namespace

int largestChannelDifference(const juce::Image& a, const juce::Image& b)
{
    // Only images of equal size are compared pixel by pixel; -1 marks a size mismatch, so callers
    // can tell it from a real difference, which lies between 0 and 255.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            // Compared unpremultiplied, as the PNG stores them.
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            largest = std::max({largest, std::abs(p.getAlpha() - q.getAlpha()), std::abs(p.getRed() - q.getRed()),
                                std::abs(p.getGreen() - q.getGreen()), std::abs(p.getBlue() - q.getBlue())});
        }
    }
    return largest;
}

testing::AssertionResult matchesReference(const juce::Image& image, const std::string& name, int tolerance)
{
    const auto file = referenceFile(name);
    if (std::getenv("TROMVELIX_WRITE_EDITOR_REFERENCES") != nullptr) {
        if (!writePng(image, file))
            return testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        return testing::AssertionSuccess();
    }

    const auto reference = juce::ImageFileFormat::loadFrom(file);
    // The reference is invalid both when the file is missing and when it cannot be decoded.
    if (!reference.isValid())
        return testing::AssertionFailure() << "no reference " << file.getFullPathName()
                                           << " (run with TROMVELIX_WRITE_EDITOR_REFERENCES=1 to write it)";

    // The same conversion the PNG went through, so premultiplied rounding cancels out.
    const auto actual =
        reference.getFormat() == image.getFormat() ? image : image.convertedToFormat(reference.getFormat());
    const int difference = largestChannelDifference(actual, reference);
    // A negative difference means the sizes differ, so the check always fails whatever the
    // tolerance.
    if (difference >= 0 && difference <= tolerance)
        return testing::AssertionSuccess();

    const auto failed = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tromvelix-editor-" + juce::String(name) + "-actual.png");
    // The unconverted image is saved, so the file shows exactly what was rendered.
    writePng(image, failed);
    testing::AssertionResult result = testing::AssertionFailure();
    if (difference < 0)
        result << name << ": size " << image.getWidth() << " x " << image.getHeight() << ", reference "
               << reference.getWidth() << " x " << reference.getHeight();
    else
        result << name << ": a channel differs by " << difference << " (tolerance " << tolerance << ")";
    return result << "; the rendering is in " << failed.getFullPathName();
}

} // namespace tromvelix::test
