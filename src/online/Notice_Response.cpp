/*
 * Converts the notice reply and its popup items to and from JSON. The reply converts its list item
 * by item through Notice_Response_Item, and keeps an unset list distinct from an empty one when
 * writing.
 */
#include "online/Notice_Response.h"

RecordJson::OrderedJson Notice_Response_Item::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["id"] = id;
    json["url"] = RecordJson::Text(url);
    json["link"] = RecordJson::Text(link);
    json["popupType"] = RecordJson::Text(popupType);
    // The four edges are written as plain numbers, with no check that left lies before right or
    // top before bottom.
    json["left"] = left;
    json["top"] = top;
    json["right"] = right;
    json["bottom"] = bottom;
    return json;
}

std::optional<Notice_Response_Item> Notice_Response_Item::FromJson(const RecordJson::Json& json)
{
    Notice_Response_Item record;
    // Every read must succeed for the item to be returned; otherwise the values read so far are
    // discarded with the local record.
    if (!json.is_object()
        || !(RecordJson::ReadInt(json, "id", record.id) && RecordJson::ReadText(json, "url", record.url)
            && RecordJson::ReadText(json, "link", record.link)
            && RecordJson::ReadText(json, "popupType", record.popupType)
            && RecordJson::ReadFloat(json, "left", record.left) && RecordJson::ReadFloat(json, "top", record.top)
            && RecordJson::ReadFloat(json, "right", record.right)
            && RecordJson::ReadFloat(json, "bottom", record.bottom)))
        return std::nullopt;
    return record;
}

RecordJson::OrderedJson Notice_Response::ToJson() const
{
    RecordJson::OrderedJson json = RecordJson::OrderedJson::object();
    json["reason"] = RecordJson::Text(reason);
    json["force"] = force;
    // Starts as null, which is what an unset list is written as.
    RecordJson::OrderedJson popupJson = nullptr;
    if (popup) {
        // The array is created before the loop so that a list with no items comes out as [];
        // relying on push_back() alone would leave it null.
        popupJson = RecordJson::OrderedJson::array();
        for (const auto& item : *popup)
            popupJson.push_back(item.ToJson());
    }
    json["popup"] = std::move(popupJson);
    return json;
}

std::optional<Notice_Response> Notice_Response::FromJson(const RecordJson::Json& json)
{
    Notice_Response record;
    // The whole reply is refused when the reading of "popup" fails, even if "reason" and "force"
    // were fine.
    if (!json.is_object()
        || !(RecordJson::ReadText(json, "reason", record.reason) && RecordJson::ReadBool(json, "force", record.force)
            && RecordJson::ReadRecords(json, "popup", record.popup)))
        return std::nullopt;
    return record;
}
