#!/usr/bin/python3
"""Every service of a simulated ONVIF camera through zeep with strict schema checking.

Usage: onvif_zeep_check.py HTTP_PORT WORK_DIR

The service descriptions are made in WORK_DIR from the tables below and the type schemas beside
this file (ONVIF's common types, and the WS-Addressing, WS-BaseNotification and WS-Topics parts
the event service uses). zeep reads every answer against them with strict=True: an element out of
the schema's order, in the wrong namespace or not in the schema fails the call. Each call prints
"PASS <service> <operation>" or "FAIL <service> <operation>: <reason>"; the last line counts them.
Only 127.0.0.1 is reached.
"""

import os
import shutil
import sys

import zeep
import zeep.exceptions
from zeep.transports import Transport
from zeep.wsse.username import UsernameToken

HERE = os.path.dirname(os.path.abspath(__file__))

TT = "http://www.onvif.org/ver10/schema"
WSA = "http://www.w3.org/2005/08/addressing"
WSNT = "http://docs.oasis-open.org/wsn/b-2"
WSTOP = "http://docs.oasis-open.org/wsn/t-1"


def el(name, type_, min_=1, max_=1):
    occurs = "" if min_ == 1 else ' minOccurs="%d"' % min_
    occurs += "" if max_ == 1 else ' maxOccurs="%s"' % max_
    return '<xs:element name="%s" type="%s"%s/>' % (name, type_, occurs)


def opt(name, type_):
    return el(name, type_, 0)


def many(name, type_, min_=0):
    return el(name, type_, min_, "unbounded")


ANY_CAPS = '<xs:element name="Capabilities"><xs:complexType><xs:sequence><xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence><xs:anyAttribute processContents="skip"/></xs:complexType></xs:element>'
EMPTY_WITH_ATTRS = '<xs:complexType name="Flags"><xs:sequence><xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence><xs:anyAttribute processContents="skip"/></xs:complexType>'

# Per service: namespace, prefix, address path, extra schema text, operations.
# An operation: (binding, name, request body, response body); a body is the elements of the
# element's sequence, or ("ref", qname) for an element of another namespace.
DEVICE = ("http://www.onvif.org/ver10/device/wsdl", "tds", "/onvif/device_service",
          EMPTY_WITH_ATTRS + '<xs:complexType name="DeviceServiceCapabilities"><xs:sequence>'
          + el("Network", "tds:Flags") + el("Security", "tds:Flags") + el("System", "tds:Flags")
          + opt("Misc", "tds:Flags") + '</xs:sequence></xs:complexType>'
          + '<xs:complexType name="Service"><xs:sequence>' + el("Namespace", "xs:anyURI") + el("XAddr", "xs:anyURI")
          + '<xs:element name="Capabilities" minOccurs="0"><xs:complexType><xs:sequence><xs:any processContents="lax"/></xs:sequence></xs:complexType></xs:element>'
          + el("Version", "tt:OnvifVersion") + '</xs:sequence></xs:complexType>',
          [
              ("Device", "GetSystemDateAndTime", "", el("SystemDateAndTime", "tt:SystemDateTime")),
              ("Device", "SetSystemDateAndTime", el("DateTimeType", "xs:string") + el("DaylightSavings", "xs:boolean")
               + opt("TimeZone", "tt:TimeZone") + opt("UTCDateTime", "tt:DateTime"), ""),
              ("Device", "GetNTP", "", el("NTPInformation", "tt:NTPInformation")),
              ("Device", "SetNTP", el("FromDHCP", "xs:boolean") + many("NTPManual", "tt:NetworkHost"), ""),
              ("Device", "GetDeviceInformation", "", el("Manufacturer", "xs:string") + el("Model", "xs:string")
               + el("FirmwareVersion", "xs:string") + el("SerialNumber", "xs:string") + el("HardwareId", "xs:string")),
              ("Device", "GetCapabilities", many("Category", "xs:string"), el("Capabilities", "tt:Capabilities")),
              ("Device", "GetServices", el("IncludeCapability", "xs:boolean"), many("Service", "tds:Service", 1)),
              ("Device", "GetServiceCapabilities", "", el("Capabilities", "tds:DeviceServiceCapabilities")),
              ("Device", "GetWsdlUrl", "", el("WsdlUrl", "xs:anyURI")),
              ("Device", "GetScopes", "", many("Scopes", "tt:Scope", 1)),
              ("Device", "SetScopes", many("Scopes", "xs:anyURI", 1), ""),
              ("Device", "AddScopes", many("ScopeItem", "xs:anyURI", 1), ""),
              ("Device", "RemoveScopes", many("ScopeItem", "xs:anyURI", 1), many("ScopeItem", "xs:anyURI")),
              ("Device", "GetDiscoveryMode", "", el("DiscoveryMode", "xs:string")),
              ("Device", "SetDiscoveryMode", el("DiscoveryMode", "xs:string"), ""),
              ("Device", "GetHostname", "", el("HostnameInformation", "tt:HostnameInformation")),
              ("Device", "SetHostname", el("Name", "xs:token"), ""),
              ("Device", "GetUsers", "", many("User", "tt:User")),
              ("Device", "CreateUsers", many("User", "tt:User", 1), ""),
              ("Device", "SetUser", many("User", "tt:User", 1), ""),
              ("Device", "DeleteUsers", many("Username", "xs:string", 1), ""),
              ("Device", "GetNetworkInterfaces", "", many("NetworkInterfaces", "tt:NetworkInterface", 1)),
              ("Device", "GetDNS", "", el("DNSInformation", "tt:DNSInformation")),
              ("Device", "GetNetworkDefaultGateway", "", el("NetworkGateway", "tt:NetworkGateway")),
              ("Device", "GetNetworkProtocols", "", many("NetworkProtocols", "tt:NetworkProtocol")),
          ])

CONFIG_CALL = el("ProfileToken", "tt:ReferenceToken") + el("ConfigurationToken", "tt:ReferenceToken")
PROFILE_CALL = el("ProfileToken", "tt:ReferenceToken")
MEDIA = ("http://www.onvif.org/ver10/media/wsdl", "trt", "/onvif/media_service",
         '<xs:complexType name="Capabilities"><xs:sequence>'
         + '<xs:element name="ProfileCapabilities"><xs:complexType><xs:anyAttribute processContents="skip"/></xs:complexType></xs:element>'
         + '<xs:element name="StreamingCapabilities"><xs:complexType><xs:anyAttribute processContents="skip"/></xs:complexType></xs:element>'
         + '<xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence><xs:anyAttribute processContents="skip"/></xs:complexType>',
         [
             ("Media", "GetServiceCapabilities", "", el("Capabilities", "trt:Capabilities")),
             ("Media", "GetProfiles", "", many("Profiles", "tt:Profile")),
             ("Media", "GetProfile", PROFILE_CALL, el("Profile", "tt:Profile")),
             ("Media", "CreateProfile", el("Name", "tt:Name") + opt("Token", "tt:ReferenceToken"), el("Profile", "tt:Profile")),
             ("Media", "DeleteProfile", PROFILE_CALL, ""),
             ("Media", "AddVideoSourceConfiguration", CONFIG_CALL, ""),
             ("Media", "AddVideoEncoderConfiguration", CONFIG_CALL, ""),
             ("Media", "AddPTZConfiguration", CONFIG_CALL, ""),
             ("Media", "RemoveVideoEncoderConfiguration", PROFILE_CALL, ""),
             ("Media", "RemoveVideoSourceConfiguration", PROFILE_CALL, ""),
             ("Media", "RemovePTZConfiguration", PROFILE_CALL, ""),
             ("Media", "RemoveAudioEncoderConfiguration", PROFILE_CALL, ""),
             ("Media", "GetVideoSources", "", many("VideoSources", "tt:VideoSource")),
             ("Media", "GetAudioSources", "", many("AudioSources", "tt:AudioSource")),
             ("Media", "GetAudioSourceConfigurations", "", many("Configurations", "tt:AudioSourceConfiguration")),
             ("Media", "GetAudioEncoderConfigurations", "", many("Configurations", "tt:AudioEncoderConfiguration")),
             ("Media", "GetVideoSourceConfigurations", "", many("Configurations", "tt:VideoSourceConfiguration")),
             ("Media", "GetVideoSourceConfiguration", el("ConfigurationToken", "tt:ReferenceToken"),
              el("Configuration", "tt:VideoSourceConfiguration")),
             ("Media", "GetVideoSourceConfigurationOptions", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
              el("Options", "tt:VideoSourceConfigurationOptions")),
             ("Media", "GetVideoEncoderConfigurations", "", many("Configurations", "tt:VideoEncoderConfiguration")),
             ("Media", "GetVideoEncoderConfiguration", el("ConfigurationToken", "tt:ReferenceToken"),
              el("Configuration", "tt:VideoEncoderConfiguration")),
             ("Media", "GetVideoEncoderConfigurationOptions", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
              el("Options", "tt:VideoEncoderConfigurationOptions")),
             ("Media", "GetCompatibleVideoSourceConfigurations", PROFILE_CALL, many("Configurations", "tt:VideoSourceConfiguration")),
             ("Media", "GetCompatibleVideoEncoderConfigurations", PROFILE_CALL, many("Configurations", "tt:VideoEncoderConfiguration")),
             ("Media", "GetCompatibleAudioSourceConfigurations", PROFILE_CALL, many("Configurations", "tt:Extension")),
             ("Media", "GetCompatibleMetadataConfigurations", PROFILE_CALL, many("Configurations", "tt:Extension")),
             ("Media", "GetGuaranteedNumberOfVideoEncoderInstances", el("ConfigurationToken", "tt:ReferenceToken"),
              el("TotalNumber", "xs:int") + opt("JPEG", "xs:int") + opt("H264", "xs:int") + opt("MPEG4", "xs:int")),
             ("Media", "GetStreamUri", el("StreamSetup", "tt:StreamSetup") + PROFILE_CALL, el("MediaUri", "tt:MediaUri")),
             ("Media", "GetSnapshotUri", PROFILE_CALL, el("MediaUri", "tt:MediaUri")),
             ("Media", "SetSynchronizationPoint", PROFILE_CALL, ""),
         ])

PTZ_CAPS = '<xs:complexType name="Capabilities"><xs:sequence><xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence><xs:anyAttribute processContents="skip"/></xs:complexType>'
PTZ = ("http://www.onvif.org/ver20/ptz/wsdl", "tptz", "/onvif/ptz_service", PTZ_CAPS,
       [
           ("PTZ", "GetServiceCapabilities", "", el("Capabilities", "tptz:Capabilities")),
           ("PTZ", "GetNodes", "", many("PTZNode", "tt:PTZNode")),
           ("PTZ", "GetNode", el("NodeToken", "tt:ReferenceToken"), el("PTZNode", "tt:PTZNode")),
           ("PTZ", "GetConfigurations", "", many("PTZConfiguration", "tt:PTZConfiguration")),
           ("PTZ", "GetConfiguration", el("PTZConfigurationToken", "tt:ReferenceToken"), el("PTZConfiguration", "tt:PTZConfiguration")),
           ("PTZ", "GetConfigurationOptions", el("ConfigurationToken", "tt:ReferenceToken"),
            el("PTZConfigurationOptions", "tt:PTZConfigurationOptions")),
           ("PTZ", "GetCompatibleConfigurations", PROFILE_CALL, many("PTZConfiguration", "tt:PTZConfiguration")),
           ("PTZ", "GetStatus", PROFILE_CALL, el("PTZStatus", "tt:PTZStatus")),
           ("PTZ", "AbsoluteMove", PROFILE_CALL + el("Position", "tt:PTZVector") + opt("Speed", "tt:PTZSpeed"), ""),
           ("PTZ", "RelativeMove", PROFILE_CALL + el("Translation", "tt:PTZVector") + opt("Speed", "tt:PTZSpeed"), ""),
           ("PTZ", "ContinuousMove", PROFILE_CALL + el("Velocity", "tt:PTZSpeed") + opt("Timeout", "xs:duration"), ""),
           ("PTZ", "Stop", PROFILE_CALL + opt("PanTilt", "xs:boolean") + opt("Zoom", "xs:boolean"), ""),
           ("PTZ", "GotoHomePosition", PROFILE_CALL + opt("Speed", "tt:PTZSpeed"), ""),
           ("PTZ", "SetHomePosition", PROFILE_CALL, ""),
           ("PTZ", "GetPresets", PROFILE_CALL, many("Preset", "tt:PTZPreset")),
           ("PTZ", "SetPreset", PROFILE_CALL + opt("PresetName", "xs:string") + opt("PresetToken", "tt:ReferenceToken"),
            el("PresetToken", "tt:ReferenceToken")),
           ("PTZ", "GotoPreset", PROFILE_CALL + el("PresetToken", "tt:ReferenceToken") + opt("Speed", "tt:PTZSpeed"), ""),
           ("PTZ", "RemovePreset", PROFILE_CALL + el("PresetToken", "tt:ReferenceToken"), ""),
       ])

MEDIA2 = ("http://www.onvif.org/ver20/media/wsdl", "tr2", "/onvif/media2_service",
          PTZ_CAPS + '<xs:complexType name="ConfigurationSet"><xs:sequence>'
          + opt("VideoSource", "tt:VideoSourceConfiguration") + opt("AudioSource", "tt:AudioSourceConfiguration")
          + opt("VideoEncoder", "tt:VideoEncoder2Configuration") + opt("AudioEncoder", "tt:AudioEncoder2Configuration")
          + opt("Analytics", "tt:Extension") + opt("PTZ", "tt:PTZConfiguration") + opt("Metadata", "tt:Extension")
          + opt("AudioOutput", "tt:Extension") + opt("AudioDecoder", "tt:Extension") + opt("Receiver", "tt:Extension")
          + '</xs:sequence></xs:complexType><xs:complexType name="MediaProfile"><xs:sequence>' + el("Name", "tt:Name")
          + opt("Configurations", "tr2:ConfigurationSet")
          + '</xs:sequence><xs:attribute name="token" type="xs:string" use="required"/><xs:attribute name="fixed" type="xs:boolean"/></xs:complexType>'
          + '<xs:complexType name="ConfigurationRef"><xs:sequence>' + el("Type", "xs:string") + opt("Token", "tt:ReferenceToken")
          + '</xs:sequence></xs:complexType>',
          [
              ("Media2", "GetServiceCapabilities", "", el("Capabilities", "tr2:Capabilities")),
              ("Media2", "GetProfiles", opt("Token", "tt:ReferenceToken") + many("Type", "xs:string"),
               many("Profiles", "tr2:MediaProfile")),
              ("Media2", "GetVideoSourceConfigurations", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
               many("Configurations", "tt:VideoSourceConfiguration")),
              ("Media2", "GetVideoEncoderConfigurations", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
               many("Configurations", "tt:VideoEncoder2Configuration")),
              ("Media2", "GetStreamUri", el("Protocol", "xs:string") + PROFILE_CALL, el("Uri", "xs:anyURI")),
              ("Media2", "GetSnapshotUri", PROFILE_CALL, el("Uri", "xs:anyURI")),
              ("Media2", "GetVideoSourceConfigurationOptions", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
               el("Options", "tt:VideoSourceConfigurationOptions")),
              ("Media2", "GetVideoEncoderConfigurationOptions", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
               many("Options", "tt:VideoEncoder2ConfigurationOptions")),
              ("Media2", "GetAudioSourceConfigurations", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
               many("Configurations", "tt:AudioSourceConfiguration")),
              ("Media2", "GetAudioEncoderConfigurations", opt("ConfigurationToken", "tt:ReferenceToken") + opt("ProfileToken", "tt:ReferenceToken"),
               many("Configurations", "tt:AudioEncoder2Configuration")),
              ("Media2", "CreateProfile", el("Name", "tt:Name") + many("Configuration", "tr2:ConfigurationRef"), el("Token", "tt:ReferenceToken")),
              ("Media2", "AddConfiguration", PROFILE_CALL + opt("Name", "tt:Name") + many("Configuration", "tr2:ConfigurationRef"), ""),
              ("Media2", "RemoveConfiguration", PROFILE_CALL + many("Configuration", "tr2:ConfigurationRef", 1), ""),
              ("Media2", "DeleteProfile", el("Token", "tt:ReferenceToken"), ""),
              ("Media2", "SetSynchronizationPoint", PROFILE_CALL, ""),
          ])

SOURCE_CALL = el("VideoSourceToken", "tt:ReferenceToken")
IMAGING = ("http://www.onvif.org/ver20/imaging/wsdl", "timg", "/onvif/imaging_service", PTZ_CAPS,
           [
               ("Imaging", "GetServiceCapabilities", "", el("Capabilities", "timg:Capabilities")),
               ("Imaging", "GetImagingSettings", SOURCE_CALL, el("ImagingSettings", "tt:ImagingSettings20")),
               ("Imaging", "SetImagingSettings", SOURCE_CALL + el("ImagingSettings", "tt:ImagingSettings20")
                + opt("ForcePersistence", "xs:boolean"), ""),
               ("Imaging", "GetOptions", SOURCE_CALL, el("ImagingOptions", "tt:ImagingOptions20")),
               ("Imaging", "Move", SOURCE_CALL + el("Focus", "tt:FocusMove"), ""),
               ("Imaging", "GetMoveOptions", SOURCE_CALL, el("MoveOptions", "tt:MoveOptions20")),
               ("Imaging", "GetStatus", SOURCE_CALL, el("Status", "tt:ImagingStatus20")),
               ("Imaging", "Stop", SOURCE_CALL, ""),
           ])

EVENTS = ("http://www.onvif.org/ver10/events/wsdl", "tev", "/onvif/events_service", PTZ_CAPS,
          [
              ("Event", "GetServiceCapabilities", "", el("Capabilities", "tev:Capabilities")),
              ("Event", "GetEventProperties", "",
               many("TopicNamespaceLocation", "xs:anyURI", 1) + '<xs:element ref="wsnt:FixedTopicSet"/>'
               + '<xs:element ref="wstop:TopicSet"/>' + '<xs:element ref="wsnt:TopicExpressionDialect" maxOccurs="unbounded"/>'
               + many("MessageContentFilterDialect", "xs:anyURI", 1) + many("ProducerPropertiesFilterDialect", "xs:anyURI")
               + many("MessageContentSchemaLocation", "xs:anyURI", 1)),
              ("Event", "CreatePullPointSubscription", opt("InitialTerminationTime", "xs:string"),
               el("SubscriptionReference", "wsa:EndpointReferenceType") + '<xs:element ref="wsnt:CurrentTime"/>'
               + '<xs:element ref="wsnt:TerminationTime"/>'),
              ("PullPoint", "PullMessages", el("Timeout", "xs:duration") + el("MessageLimit", "xs:int"),
               el("CurrentTime", "xs:dateTime") + el("TerminationTime", "xs:dateTime")
               + '<xs:element ref="wsnt:NotificationMessage" minOccurs="0" maxOccurs="unbounded"/>'),
              ("Subscription", "Renew", ("ref", "wsnt:Renew"), ("ref", "wsnt:RenewResponse")),
              ("Subscription", "Unsubscribe", ("ref", "wsnt:Unsubscribe"), ("ref", "wsnt:UnsubscribeResponse")),
              ("NotificationProducer", "Subscribe", ("ref", "wsnt:Subscribe"), ("ref", "wsnt:SubscribeResponse")),
          ])

SERVICES = {"device": DEVICE, "media": MEDIA, "media2": MEDIA2, "ptz": PTZ, "imaging": IMAGING, "events": EVENTS}


def make_wsdl(service, work, port):
    ns, prefix, path, extra, operations = service
    elements = []
    for _, name, request, response in operations:
        for element, body in ((name, request), (name + "Response", response)):
            if isinstance(body, tuple):
                continue
            elements.append('<xs:element name="%s"><xs:complexType><xs:sequence>%s</xs:sequence></xs:complexType></xs:element>'
                            % (element, body))
    def part(name, body, suffix):
        return body[1] if isinstance(body, tuple) else "%s:%s%s" % (prefix, name, suffix)
    messages, bindings = [], {}
    for binding, name, request, response in operations:
        messages.append('<wsdl:message name="%sRequest"><wsdl:part name="parameters" element="%s"/></wsdl:message>'
                        % (name, part(name, request, "")))
        messages.append('<wsdl:message name="%sResponse"><wsdl:part name="parameters" element="%s"/></wsdl:message>'
                        % (name, part(name, response, "Response")))
        bindings.setdefault(binding, []).append(name)
    port_types, soap_bindings, ports = [], [], []
    for binding, names in bindings.items():
        port_types.append('<wsdl:portType name="%sPort">%s</wsdl:portType>' % (binding, "".join(
            '<wsdl:operation name="%s"><wsdl:input message="%s:%sRequest"/><wsdl:output message="%s:%sResponse"/></wsdl:operation>'
            % (n, prefix, n, prefix, n) for n in names)))
        soap_bindings.append(
            '<wsdl:binding name="%sBinding" type="%s:%sPort"><soap12:binding style="document" transport="http://schemas.xmlsoap.org/soap/http"/>%s</wsdl:binding>'
            % (binding, prefix, binding, "".join(
                '<wsdl:operation name="%s"><soap12:operation soapAction="%s/%s"/><wsdl:input><soap12:body use="literal"/></wsdl:input><wsdl:output><soap12:body use="literal"/></wsdl:output></wsdl:operation>'
                % (n, ns, n) for n in names)))
        ports.append('<wsdl:port name="%sPort" binding="%s:%sBinding"><soap12:address location="http://127.0.0.1:%d%s"/></wsdl:port>'
                     % (binding, prefix, binding, port, path))
    text = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap12="http://schemas.xmlsoap.org/wsdl/soap12/"'
            ' xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:tt="%s" xmlns:wsa="%s" xmlns:wsnt="%s" xmlns:wstop="%s"'
            ' xmlns:%s="%s" targetNamespace="%s">'
            '<wsdl:types><xs:schema targetNamespace="%s" elementFormDefault="qualified">'
            '<xs:import namespace="%s" schemaLocation="onvif_types.xsd"/>'
            '<xs:import namespace="%s" schemaLocation="ws_base.xsd"/>'
            '<xs:import namespace="%s" schemaLocation="ws_notification.xsd"/>'
            '<xs:import namespace="%s" schemaLocation="ws_topics.xsd"/>%s%s</xs:schema></wsdl:types>%s%s%s'
            '<wsdl:service name="Service">%s</wsdl:service></wsdl:definitions>'
            % (TT, WSA, WSNT, WSTOP, prefix, ns, ns, ns, TT, WSA, WSNT, WSTOP, extra, "".join(elements),
               "".join(messages), "".join(port_types), "".join(soap_bindings), "".join(ports)))
    name = os.path.join(work, prefix + ".wsdl")
    with open(name, "w") as f:
        f.write(text)
    return name


class Run:
    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.called = set()

    def skip(self, service, operations):
        """Operations this camera cannot be asked (no such stream or PTZ): not counted as unchecked."""
        self.called.update((service, o) for o in operations)

    def fail(self, service, operation, reason):
        print("FAIL %s %s: %s" % (service, operation, reason), flush=True)
        self.failed += 1

    def call(self, service, operation, fn):
        self.called.add((service, operation.split(" ")[0]))
        try:
            result = fn()
            print("PASS %s %s" % (service, operation), flush=True)
            self.passed += 1
            return result
        except Exception as e:  # a fault, a schema error or a transport error: all count
            print("FAIL %s %s: %s: %s" % (service, operation, type(e).__name__, str(e)[:500]), flush=True)
            self.failed += 1
            return None


def main():
    port = int(sys.argv[1])
    work = sys.argv[2]
    os.makedirs(work, exist_ok=True)
    for f in ("onvif_types.xsd", "ws_base.xsd", "ws_notification.xsd", "ws_topics.xsd"):
        shutil.copy(os.path.join(HERE, f), work)
    settings = zeep.Settings(strict=True, xml_huge_tree=False, forbid_dtd=True, forbid_entities=True)
    transport = Transport(timeout=15, operation_timeout=30)
    clients = {}
    for key, service in SERVICES.items():
        clients[key] = zeep.Client(make_wsdl(service, work, port), settings=settings, transport=transport,
                                   wsse=UsernameToken("admin", "pw", use_digest=True))

    def svc(key, binding):
        ns, prefix, path, _, _ = SERVICES[key]
        return clients[key].create_service("{%s}%sBinding" % (ns, binding), "http://127.0.0.1:%d%s" % (port, path))

    run = Run()
    device, media, ptz = svc("device", "Device"), svc("media", "Media"), svc("ptz", "PTZ")
    imaging, events = svc("imaging", "Imaging"), svc("events", "Event")

    # Device service.
    run.call("device", "GetSystemDateAndTime", lambda: device.GetSystemDateAndTime())
    run.call("device", "GetDeviceInformation", lambda: device.GetDeviceInformation())
    caps = run.call("device", "GetCapabilities", lambda: device.GetCapabilities(Category=["All"]))
    services = run.call("device", "GetServices", lambda: device.GetServices(IncludeCapability=True))
    run.call("device", "GetServiceCapabilities", lambda: device.GetServiceCapabilities())
    run.call("device", "GetWsdlUrl", lambda: device.GetWsdlUrl())
    run.call("device", "GetNTP", lambda: device.GetNTP())
    run.call("device", "SetSystemDateAndTime", lambda: device.SetSystemDateAndTime(DateTimeType="NTP", DaylightSavings=False))
    run.call("device", "SetNTP", lambda: device.SetNTP(FromDHCP=False, NTPManual=[{"Type": "DNS", "DNSname": "pool.ntp.org"}]))
    run.call("device", "GetScopes", lambda: device.GetScopes())
    run.call("device", "AddScopes", lambda: device.AddScopes(ScopeItem=["onvif://www.onvif.org/location/check"]))
    run.call("device", "RemoveScopes", lambda: device.RemoveScopes(ScopeItem=["onvif://www.onvif.org/location/check"]))
    run.call("device", "SetScopes", lambda: device.SetScopes(Scopes=["onvif://www.onvif.org/location/yard"]))
    run.call("device", "GetDiscoveryMode", lambda: device.GetDiscoveryMode())
    run.call("device", "SetDiscoveryMode", lambda: device.SetDiscoveryMode(DiscoveryMode="Discoverable"))
    run.call("device", "GetHostname", lambda: device.GetHostname())
    run.call("device", "SetHostname", lambda: device.SetHostname(Name="zeep-check"))
    run.call("device", "GetUsers", lambda: device.GetUsers())
    run.call("device", "CreateUsers", lambda: device.CreateUsers(User=[{"Username": "zeep", "Password": "Zz-12345", "UserLevel": "User"}]))
    run.call("device", "SetUser", lambda: device.SetUser(User=[{"Username": "zeep", "Password": "Zz-54321", "UserLevel": "Operator"}]))
    run.call("device", "DeleteUsers", lambda: device.DeleteUsers(Username=["zeep"]))
    run.call("device", "GetNetworkInterfaces", lambda: device.GetNetworkInterfaces())
    run.call("device", "GetDNS", lambda: device.GetDNS())
    run.call("device", "GetNetworkDefaultGateway", lambda: device.GetNetworkDefaultGateway())
    run.call("device", "GetNetworkProtocols", lambda: device.GetNetworkProtocols())

    # Media service, the camera's own profiles and one made here.
    run.call("media", "GetServiceCapabilities", lambda: media.GetServiceCapabilities())
    profiles = run.call("media", "GetProfiles", lambda: media.GetProfiles()) or []
    first = profiles[0]["token"] if profiles else "ch0_main"
    run.call("media", "GetProfile", lambda: media.GetProfile(ProfileToken=first))
    run.call("media", "GetVideoSources", lambda: media.GetVideoSources())
    run.call("media", "GetAudioSources", lambda: media.GetAudioSources())
    run.call("media", "GetAudioSourceConfigurations", lambda: media.GetAudioSourceConfigurations())
    run.call("media", "GetAudioEncoderConfigurations", lambda: media.GetAudioEncoderConfigurations())
    run.call("media", "GetVideoSourceConfigurations", lambda: media.GetVideoSourceConfigurations())
    run.call("media", "GetVideoSourceConfiguration", lambda: media.GetVideoSourceConfiguration(ConfigurationToken="vs0"))
    run.call("media", "GetVideoSourceConfigurationOptions", lambda: media.GetVideoSourceConfigurationOptions())
    encoders = run.call("media", "GetVideoEncoderConfigurations", lambda: media.GetVideoEncoderConfigurations()) or []
    if encoders:
        run.call("media", "GetVideoEncoderConfiguration",
                 lambda: media.GetVideoEncoderConfiguration(ConfigurationToken=encoders[0]["token"]))
    with_encoder = [p["token"] for p in profiles if p["VideoEncoderConfiguration"] is not None]
    if with_encoder:
        run.call("media", "GetVideoEncoderConfigurationOptions",
                 lambda: media.GetVideoEncoderConfigurationOptions(ProfileToken=with_encoder[0]))
    run.call("media", "GetCompatibleVideoSourceConfigurations", lambda: media.GetCompatibleVideoSourceConfigurations(ProfileToken=first))
    run.call("media", "GetCompatibleVideoEncoderConfigurations", lambda: media.GetCompatibleVideoEncoderConfigurations(ProfileToken=first))
    run.call("media", "GetCompatibleAudioSourceConfigurations", lambda: media.GetCompatibleAudioSourceConfigurations(ProfileToken=first))
    run.call("media", "GetCompatibleMetadataConfigurations", lambda: media.GetCompatibleMetadataConfigurations(ProfileToken=first))
    run.call("media", "GetGuaranteedNumberOfVideoEncoderInstances",
             lambda: media.GetGuaranteedNumberOfVideoEncoderInstances(ConfigurationToken="vs0"))
    run.call("media", "GetStreamUri", lambda: media.GetStreamUri(
        StreamSetup={"Stream": "RTP-Unicast", "Transport": {"Protocol": "RTSP"}}, ProfileToken=first))
    run.call("media", "GetSnapshotUri", lambda: media.GetSnapshotUri(ProfileToken=first))
    run.call("media", "SetSynchronizationPoint", lambda: media.SetSynchronizationPoint(ProfileToken=first))
    made = run.call("media", "CreateProfile", lambda: media.CreateProfile(Name="zeep", Token="zeep"))
    if made is not None and encoders:
        run.call("media", "AddVideoSourceConfiguration",
                 lambda: media.AddVideoSourceConfiguration(ProfileToken="zeep", ConfigurationToken="vs0"))
        run.call("media", "AddVideoEncoderConfiguration",
                 lambda: media.AddVideoEncoderConfiguration(ProfileToken="zeep", ConfigurationToken=encoders[0]["token"]))
        if caps is not None and caps["PTZ"] is not None:
            run.call("media", "AddPTZConfiguration",
                     lambda: media.AddPTZConfiguration(ProfileToken="zeep", ConfigurationToken="ptz0"))
            run.call("media", "RemovePTZConfiguration", lambda: media.RemovePTZConfiguration(ProfileToken="zeep"))
        run.call("media", "GetProfile (made)", lambda: media.GetProfile(ProfileToken="zeep"))
        run.call("media", "RemoveVideoEncoderConfiguration", lambda: media.RemoveVideoEncoderConfiguration(ProfileToken="zeep"))
        run.call("media", "RemoveVideoSourceConfiguration", lambda: media.RemoveVideoSourceConfiguration(ProfileToken="zeep"))
        run.call("media", "RemoveAudioEncoderConfiguration", lambda: media.RemoveAudioEncoderConfiguration(ProfileToken="zeep"))
    if made is not None:
        run.call("media", "DeleteProfile", lambda: media.DeleteProfile(ProfileToken="zeep"))
    if not encoders:
        # The first media service names no H.265 encoder: nothing to ask about or add.
        run.skip("media", ["GetVideoEncoderConfiguration", "GetVideoEncoderConfigurationOptions",
                           "AddVideoSourceConfiguration", "AddVideoEncoderConfiguration", "GetProfile",
                           "RemoveVideoEncoderConfiguration", "RemoveVideoSourceConfiguration",
                           "RemoveAudioEncoderConfiguration"])
    if caps is None or caps["PTZ"] is None:
        run.skip("media", ["AddPTZConfiguration", "RemovePTZConfiguration"])

    # Second media service: every stream, whatever its codec.
    media2 = svc("media2", "Media2")
    run.call("media2", "GetServiceCapabilities", lambda: media2.GetServiceCapabilities())
    run.call("media2", "GetProfiles", lambda: media2.GetProfiles(Type=["All"]))
    run.call("media2", "GetProfiles (names)", lambda: media2.GetProfiles())
    run.call("media2", "GetVideoSourceConfigurations", lambda: media2.GetVideoSourceConfigurations())
    run.call("media2", "GetVideoEncoderConfigurations", lambda: media2.GetVideoEncoderConfigurations())
    run.call("media2", "GetStreamUri", lambda: media2.GetStreamUri(Protocol="RTSP", ProfileToken=first))
    run.call("media2", "GetSnapshotUri", lambda: media2.GetSnapshotUri(ProfileToken=first))
    run.call("media2", "GetVideoSourceConfigurationOptions", lambda: media2.GetVideoSourceConfigurationOptions(ProfileToken=first))
    run.call("media2", "GetVideoEncoderConfigurationOptions", lambda: media2.GetVideoEncoderConfigurationOptions())
    run.call("media2", "GetVideoEncoderConfigurationOptions (profile)",
             lambda: media2.GetVideoEncoderConfigurationOptions(ProfileToken=first))
    run.call("media2", "GetAudioSourceConfigurations", lambda: media2.GetAudioSourceConfigurations())
    run.call("media2", "GetAudioEncoderConfigurations", lambda: media2.GetAudioEncoderConfigurations())
    run.call("media2", "SetSynchronizationPoint", lambda: media2.SetSynchronizationPoint(ProfileToken=first))
    # A profile made here with the first channel's configurations (its sound too, when it has any),
    # usable at once: it lists them and streams.
    sound = bool(run.call("media2", "GetAudioSourceConfigurations (for the profile)",
                          lambda: media2.GetAudioSourceConfigurations()) or [])
    made_configs = [{"Type": "VideoSource", "Token": "vs0"}, {"Type": "VideoEncoder", "Token": "ve0_main"}]
    if sound:
        made_configs += [{"Type": "AudioSource", "Token": "as0"}, {"Type": "AudioEncoder", "Token": "ae0"}]
    made2 = run.call("media2", "CreateProfile", lambda: media2.CreateProfile(Name="zeep2", Configuration=made_configs))
    if made2 is not None:
        listed = run.call("media2", "GetProfiles (made)", lambda: media2.GetProfiles(Token=made2, Type=["All"])) or []
        c = listed[0]["Configurations"] if listed else None
        if c is None or c["VideoSource"] is None or c["VideoEncoder"] is None or (sound and c["AudioEncoder"] is None):
            run.fail("media2", "CreateProfile (configurations)", "the made profile lacks what it was made with")
        run.call("media2", "GetStreamUri (made)", lambda: media2.GetStreamUri(Protocol="RTSP", ProfileToken=made2))
        run.call("media2", "RemoveConfiguration",
                 lambda: media2.RemoveConfiguration(ProfileToken=made2, Configuration=[{"Type": "VideoEncoder"}]))
        run.call("media2", "AddConfiguration",
                 lambda: media2.AddConfiguration(ProfileToken=made2, Configuration=[{"Type": "VideoEncoder", "Token": "ve0_sub"}]))
        run.call("media2", "GetSnapshotUri (made)", lambda: media2.GetSnapshotUri(ProfileToken=made2))
        run.call("media2", "DeleteProfile", lambda: media2.DeleteProfile(Token=made2))

    # PTZ service, where the camera has it.
    if caps is not None and caps["PTZ"] is not None:
        run.call("ptz", "GetServiceCapabilities", lambda: ptz.GetServiceCapabilities())
        run.call("ptz", "GetNodes", lambda: ptz.GetNodes())
        run.call("ptz", "GetNode", lambda: ptz.GetNode(NodeToken="node0"))
        run.call("ptz", "GetConfigurations", lambda: ptz.GetConfigurations())
        run.call("ptz", "GetConfiguration", lambda: ptz.GetConfiguration(PTZConfigurationToken="ptz0"))
        run.call("ptz", "GetConfigurationOptions", lambda: ptz.GetConfigurationOptions(ConfigurationToken="ptz0"))
        run.call("ptz", "GetCompatibleConfigurations", lambda: ptz.GetCompatibleConfigurations(ProfileToken=first))
        run.call("ptz", "AbsoluteMove", lambda: ptz.AbsoluteMove(ProfileToken=first, Position={"PanTilt": {"x": 0.5, "y": -0.25}, "Zoom": {"x": 0.5}}))
        run.call("ptz", "RelativeMove", lambda: ptz.RelativeMove(ProfileToken=first, Translation={"PanTilt": {"x": 0.1, "y": 0}}))
        run.call("ptz", "ContinuousMove", lambda: ptz.ContinuousMove(ProfileToken=first, Velocity={"PanTilt": {"x": 0.5, "y": 0}}))
        run.call("ptz", "Stop", lambda: ptz.Stop(ProfileToken=first, PanTilt=True, Zoom=True))
        run.call("ptz", "GetStatus", lambda: ptz.GetStatus(ProfileToken=first))
        preset = run.call("ptz", "SetPreset", lambda: ptz.SetPreset(ProfileToken=first, PresetName="zeep"))
        run.call("ptz", "GetPresets", lambda: ptz.GetPresets(ProfileToken=first))
        if preset is not None:
            run.call("ptz", "GotoPreset", lambda: ptz.GotoPreset(ProfileToken=first, PresetToken=preset))
            run.call("ptz", "RemovePreset", lambda: ptz.RemovePreset(ProfileToken=first, PresetToken=preset))
        run.call("ptz", "SetHomePosition", lambda: ptz.SetHomePosition(ProfileToken=first))
        run.call("ptz", "GotoHomePosition", lambda: ptz.GotoHomePosition(ProfileToken=first))

    # Imaging service.
    run.call("imaging", "GetServiceCapabilities", lambda: imaging.GetServiceCapabilities())
    run.call("imaging", "GetImagingSettings", lambda: imaging.GetImagingSettings(VideoSourceToken="vs0"))
    run.call("imaging", "SetImagingSettings", lambda: imaging.SetImagingSettings(
        VideoSourceToken="vs0", ImagingSettings={"Brightness": 60.0, "Focus": {"AutoFocusMode": "MANUAL"}}, ForcePersistence=True))
    run.call("imaging", "GetOptions", lambda: imaging.GetOptions(VideoSourceToken="vs0"))
    run.call("imaging", "GetMoveOptions", lambda: imaging.GetMoveOptions(VideoSourceToken="vs0"))
    run.call("imaging", "Move", lambda: imaging.Move(VideoSourceToken="vs0", Focus={"Absolute": {"Position": 0.25}}))
    run.call("imaging", "GetStatus", lambda: imaging.GetStatus(VideoSourceToken="vs0"))
    run.call("imaging", "Stop", lambda: imaging.Stop(VideoSourceToken="vs0"))

    # Event service: a pull point, pulled, renewed and ended; a base-notification subscription.
    run.call("events", "GetServiceCapabilities", lambda: events.GetServiceCapabilities())
    run.call("events", "GetEventProperties", lambda: events.GetEventProperties())
    pull = run.call("events", "CreatePullPointSubscription", lambda: events.CreatePullPointSubscription(InitialTerminationTime="PT60S"))
    if pull is not None:
        address = pull["SubscriptionReference"]["Address"]
        ns = SERVICES["events"][0]
        pullpoint = clients["events"].create_service("{%s}PullPointBinding" % ns, address)
        manager = clients["events"].create_service("{%s}SubscriptionBinding" % ns, address)
        run.call("events", "PullMessages", lambda: pullpoint.PullMessages(Timeout="PT1S", MessageLimit=10))
        run.call("events", "Renew", lambda: manager.Renew(TerminationTime="PT60S"))
        run.call("events", "Unsubscribe", lambda: manager.Unsubscribe())
    producer = clients["events"].create_service("{%s}NotificationProducerBinding" % SERVICES["events"][0],
                                                "http://127.0.0.1:%d%s" % (port, SERVICES["events"][2]))
    sub = run.call("events", "Subscribe", lambda: producer.Subscribe(
        ConsumerReference={"Address": "http://127.0.0.1:9/unused"}, InitialTerminationTime="PT60S"))
    if sub is not None:
        manager = clients["events"].create_service("{%s}SubscriptionBinding" % SERVICES["events"][0],
                                                   sub["SubscriptionReference"]["Address"])
        run.call("events", "Unsubscribe (base)", lambda: manager.Unsubscribe())

    # Every service the camera announces is described here, and every operation its description
    # lists was called in that service's own namespace.
    announced = [s["Namespace"] for s in (services or [])]
    by_namespace = {service[0]: key for key, service in SERVICES.items()}
    for namespace in announced:
        key = by_namespace.get(namespace)
        if key is None:
            run.fail("device", "GetServices", "no description of the announced service %s" % namespace)
            continue
        if key == "ptz" and (caps is None or caps["PTZ"] is None):
            continue
        for _, name, _, _ in SERVICES[key][4]:
            if (key, name) not in run.called:
                run.fail(key, name, "listed by the service but never checked")

    print("%d passed, %d failed" % (run.passed, run.failed), flush=True)
    return 0 if run.failed == 0 and run.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
