/*
 * Turns a file error into the fixed sentence shown to the user, by a single switch without state.
 * The views point at string literals, so a caller may keep them as long as it likes.
 */
#include "screens/messages.h"

namespace zelto {

std::string_view file_error_text(FileError error) {
    switch (error) {
        case FileError::none: return {};
        case FileError::bad_name: return "ファイル名が誤りです。";
        case FileError::not_found: return "ファイルが有りません。";
        case FileError::bad_path: return "パス名が誤りです。";
        case FileError::too_many_open: return "同時にオープンするファイル数が限界です。";
        case FileError::open_failed: return "ファイルのオープンに異常が有ります。";
        case FileError::too_many_files: return "ディスク上の総ファイル数が限界です。";
        case FileError::create_failed: return "ファイルの生成に異常が有ります。";
        case FileError::delete_failed: return "ファイル削除に異常が有ります。";
        case FileError::read_failed: return "ファイルの読み込みで異常が発生しました。";
        case FileError::write_failed: return "ファイルの書き込みで異常が発生しました。";
        case FileError::disk_full: return "ディスク容量限界です。";
        case FileError::close_failed: return "ファイルクローズエラー。";
        case FileError::close_of_closed: return "オープンされていないファイルをクローズしました。";
        case FileError::time_read_failed: return "ファイル日時の読み取りに異常があります。";
        case FileError::time_set_failed: return "ファイル日時の設定に異常があります。";
        // Shares its text with create_failed, so the message alone does not tell the two apart.
        case FileError::is_directory: return "ファイルの生成に異常が有ります。";
        case FileError::already_open: return "ファイルを重複してオープンしようとしています。";
        case FileError::access_of_closed: return "オープンされていないファイルをアクセスしました。";
        case FileError::open_file_table_full: return "同時オープンするファイルの総数が限界です。";
    }
    // Reached only by a value outside the named errors. With no default label, compilers can warn
    // when a new error has no case.
    return {};
}

}  // namespace zelto
