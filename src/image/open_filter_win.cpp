/*
 * Builds the string pairs of an open-file filter in the caller's WideString. The plug-in patterns
 * have to be joined beforehand, since that one string feeds both the all-images pattern and the
 * plug-in line. Each pair goes through add_pair, so the order of those calls is the order of the
 * entries.
 */
#include "image/open_filter.h"
#include "base/language.h"

enum { LONGEST_PLUGIN_PATTERN = 258 };

void join_plugin_patterns(const StringNode* patterns, WideString* joined) {
    assign(joined, L"");
    for (const StringNode* p = patterns; p; p = p->next) {
        if (p->text.length == 0 || p->text.length > LONGEST_PLUGIN_PATTERN) continue;
        // Testing the output rather than the node keeps a skipped first pattern from leaving a
        // leading separator: an empty text, *.a and *.b give *.a;*.b.
        if (joined->length) append(joined, L";", 1);
        append_copy(joined, &p->text);
    }
}

static void add_item(WideString* filter, const WideString* text) {
    append_list_item(filter, text_of(text), text->length, 0);
}

// The description of id (at most 127 characters), with extra text after it.
static void add_pair(WideString* filter, UINT id, const wchar_t* pattern, const wchar_t* extra) {
    wchar_t description[TEXT_BUFFER];
    WideString text = {};
    assign(&text, load_text_buffer(id, description) ? description : pattern);
    append_text(&text, extra);
    add_item(filter, &text);
    assign(&text, pattern);
    add_item(filter, &text);
    free_wide_string(&text);
}

void build_open_filter(const OpenFilterTexts* texts, const WideString* pluginPatterns, WideString* filter) {
    assign(filter, L"");
    const wchar_t* plugins = text_of(pluginPatterns);
    WideString all = {};
    assign(&all, L"*.bmp;*.png;*.jpg;*.jpe;*.jpeg;*.tif;*.tiff;*.gif");
    if (pluginPatterns->length) {
        append(&all, L";", 1);
        append_copy(&all, pluginPatterns);
    }
    add_pair(filter, texts->allImagesText, text_of(&all), nullptr);
    free_wide_string(&all);
    add_pair(filter, texts->bmpText, L"*.bmp", nullptr);
    add_pair(filter, texts->pngText, L"*.png", nullptr);
    add_pair(filter, texts->jpegText, L"*.jpg;*.jpe;*.jpeg", nullptr);
    add_pair(filter, texts->tiffText, L"*.tif;*.tiff", nullptr);
    add_pair(filter, texts->gifText, L"*.gif", nullptr);
    // Only the id is tested here, so the caller must pass 0 when no patterns were joined; the pair
    // would otherwise get an empty pattern.
    if (texts->pluginText) {
        WideString extra = {};
        assign(&extra, L" (");
        append_copy(&extra, pluginPatterns);
        append(&extra, L")", 1);
        add_pair(filter, texts->pluginText, plugins, text_of(&extra));
        free_wide_string(&extra);
    }
    add_pair(filter, texts->allFilesText, L"*.*", nullptr);
}
