// Script behaviours that reference each other, loaded by the player from a Data folder the data builder
// writes: the level and its shared assets come in on the loading thread, where a behaviour's reference to
// one still being read (a cycle, or itself) must come back as that behaviour's script object, like a
// reference to one read earlier or later. A prefab holding such a cycle is instantiated with both links
// pointing at the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/PlayerHostFixture.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace linkloading
{
// What the behaviours saw, in the order they saw it.
std::vector<std::string>& Seen()
{
    static std::vector<std::string> s_Seen;
    return s_Seen;
}

class Link;
using LinkRef = zx::Ref<Link>;

class Link : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Link>& b)
    {
        b.Field("label", &Link::label).Public();
        b.Field("partner", &Link::partner).Public();
        b.Field("next", &Link::next).Public();
        b.Field("links", &Link::links).Public();
        b.Method<&Link::Awake>("Awake");
        b.Method<&Link::OnEnable>("OnEnable");
    }
    void Ctor() { links = zx::New<zx::List<LinkRef>>(); }

    static std::string LabelOf(const LinkRef& link) { return link ? zx::ToUtf8(link->label) : std::string("null"); }
    std::string Summary() const
    {
        std::string text = zx::ToUtf8(label) + ": partner " + LabelOf(partner) + ", next " + LabelOf(next) + ", links";
        for (int i = 0; i < links->Count(); ++i)
            text += " " + LabelOf((*links)[i]);
        return text;
    }
    void Awake() { Seen().push_back("awake " + Summary()); }
    void OnEnable() { Seen().push_back("enable " + zx::ToUtf8(label)); }

    zx::Ref<zx::String> label;
    LinkRef partner;
    LinkRef next;
    zx::Ref<zx::List<LinkRef>> links;
};

// Copies the prefab once the level is in and says where the copies' links lead.
class Spawner : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Spawner>& b)
    {
        b.Field("prefab", &Spawner::prefab).Public();
        b.Method<&Spawner::Start>("Start");
    }
    void Start()
    {
        zx::Ref<api::GameObject> copy = zx::As<api::GameObject>(api::Object::Instantiate(prefab));
        if (!copy)
        {
            Seen().push_back("no copy");
            return;
        }
        zx::Ref<zx::Array<LinkRef>> copies = copy->GetComponents<Link>();
        zx::Ref<zx::Array<LinkRef>> originals = prefab->GetComponents<Link>();
        for (int i = 0; i < copies->GetLength(); ++i)
        {
            const LinkRef& link = (*copies)[i];
            std::string where = "null";
            for (int j = 0; j < copies->GetLength(); ++j)
                if (link->partner.GetObject() == (*copies)[j].GetObject())
                    where = "copy of " + Link::LabelOf((*originals)[j]);
            for (int j = 0; j < originals->GetLength(); ++j)
                if (link->partner.GetObject() == (*originals)[j].GetObject())
                    where = "prefab's " + Link::LabelOf((*originals)[j]);
            Seen().push_back("copied " + Link::LabelOf(link) + ": partner " + where);
        }
    }

    zx::Ref<api::GameObject> prefab;
};

void RegisterLinkClasses()
{
    zx::RegisterClass<Link, api::DuruZizezodov>(zx::kGameImageName, "LinkLoading", "Link");
    zx::RegisterClass<Spawner, api::DuruZizezodov>(zx::kGameImageName, "LinkLoading", "Spawner");
}
zx::ScriptImageRegistration s_LinkImage(zx::kGameImageName, &RegisterLinkClasses);

Link& AddLink(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script, const char* label)
{
    Link& link = *static_cast<Link*>(AddScriptInstance(builder, file, transform, script, "link test"));
    link.label = zx::Str(label);
    return link;
}

const char* const kLostFile = "sharedassets1.assets";

// The main data's level: First and Second name each other (and Second itself), First names Third, read
// after both, and Third names First back; Fourth lists all four, itself included, and names one in a file
// that will be missing. The shared assets hold the prefab "Pair": two behaviours on one game object naming
// each other.
void DescribeLinkData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Links", {"Assets/Links.scene"});
    DescribeBuiltinResources(builder);
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* linkScript = AddScriptAsset(builder, "sharedassets0.assets", "Link", "LinkLoading", zx::kGameImageName);
    MonoScript* spawnerScript =
        AddScriptAsset(builder, "sharedassets0.assets", "Spawner", "LinkLoading", zx::kGameImageName);
    preload->m_Assets.push_back(PPtr<Object>(linkScript));
    preload->m_Assets.push_back(PPtr<Object>(spawnerScript));

    Transform* pair = recipe::AddGameObject(builder, "sharedassets0.assets", "Pair", nullptr);
    Link& left = AddLink(builder, "sharedassets0.assets", *pair, *linkScript, "left");
    Link& right = AddLink(builder, "sharedassets0.assets", *pair, *linkScript, "right");
    left.partner = LinkRef(&right);
    right.partner = LinkRef(&left);

    Link* links[4] = {};
    const char* labels[4] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i)
        links[i] = &AddLink(builder, "mainData", *recipe::AddGameObject(builder, "mainData", labels[i], nullptr),
                            *linkScript, labels[i]);
    links[0]->partner = LinkRef(links[1]);
    links[0]->next = LinkRef(links[2]);
    links[1]->partner = LinkRef(links[0]);
    links[1]->next = LinkRef(links[1]);
    links[2]->partner = LinkRef(links[0]);
    for (Link* link : links)
        links[3]->links->Add(LinkRef(link));
    // The file of this one is gone by the time the player runs.
    Transform* lost = recipe::AddGameObject(builder, kLostFile, "lost", nullptr);
    links[3]->partner = LinkRef(&AddLink(builder, kLostFile, *lost, *linkScript, "lost"));

    Transform* spawnerObject = recipe::AddGameObject(builder, "mainData", "Spawner", nullptr);
    auto* spawner =
        static_cast<Spawner*>(AddScriptInstance(builder, "mainData", *spawnerObject, *spawnerScript, "link test"));
    spawner->prefab = zx::Ref<api::GameObject>(
        static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&pair->GetGameObject())));
}

class BehaviourLinkLoadingTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_Links = m_LinkBundle.Path() + "/Data";
        ASSERT_TRUE(BuildDataFolder(m_Links, &DescribeLinkData));
        ASSERT_TRUE(std::filesystem::remove(m_Links + "/" + kLostFile));
        Seen().clear();
    }
    void ForgetObservations() override { Seen().clear(); }

    TemporaryFolder m_LinkBundle;
    std::string m_Links;
};

std::vector<std::string> Matching(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& entry : Seen())
        if (entry.compare(0, prefix.size(), prefix) == 0)
            found.push_back(entry);
    return found;
}

TEST_F(BehaviourLinkLoadingTest, LinksToBehavioursReadBeforeDuringAndAfterComeBack)
{
    LogCapture log;
    ASSERT_EQ(0, Run({"--data", m_Links, "--frames", "3", "--size", "320x240"})) << log.All();
    std::vector<std::string> awake = Matching("awake ");
    std::sort(awake.begin(), awake.end());
    EXPECT_EQ((std::vector<std::string>{
                  "awake first: partner second, next third, links",
                  "awake fourth: partner null, next null, links first second third fourth",
                  "awake left: partner right, next null, links",
                  "awake right: partner left, next null, links",
                  "awake second: partner first, next second, links",
                  "awake third: partner first, next null, links",
              }),
              awake)
        << log.All();
    // Each level behaviour is awoken once and enabled once, in that order.
    for (const char* label : {"first", "second", "third", "fourth"})
    {
        const auto awoken = std::find_if(Seen().begin(), Seen().end(), [&](const std::string& entry) {
            return entry.rfind(std::string("awake ") + label + ":", 0) == 0;
        });
        const auto enabled = std::find(Seen().begin(), Seen().end(), std::string("enable ") + label);
        EXPECT_LT(awoken, enabled) << label;
        EXPECT_EQ(1, std::count(Seen().begin(), Seen().end(), std::string("enable ") + label)) << label;
    }
}

TEST_F(BehaviourLinkLoadingTest, AnInstantiatedCycleLinksTheCopies)
{
    LogCapture log;
    ASSERT_EQ(0, Run({"--data", m_Links, "--frames", "3", "--size", "320x240"})) << log.All();
    EXPECT_EQ((std::vector<std::string>{"copied left: partner copy of right", "copied right: partner copy of left"}),
              Matching("copied "))
        << log.All();
}
} // namespace linkloading
